// SPDX-License-Identifier: MIT
#include "platform/PlatformServices.h"

#include "platform/null/NullPasteboard.h"
#include "platform/x11/X11Compositing.h"
#include "platform/x11/X11FocusedSelection.h"
#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11KeyboardMap.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "platform/x11/X11WindowActivation.h"
#include "platform/x11/XTestKeystrokePoster.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// On an X server the loader hands out the X11 services, and they speak to it.
TEST(PlatformServicesX11, TheXcbPlatformGetsTheX11Services)
{
    // The casts below hold only on xcb, so another platform ends the test here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // No backend is passed, so this also covers the loader's own choice.
    auto services = loadPlatformServices();
    // The cast gives null for an object of any other class, so each of these lines fails if the
    // loader fell back to a different implementation.
    EXPECT_NE(dynamic_cast<X11Pasteboard*>(services.pasteboard.get()), nullptr);
    EXPECT_NE(dynamic_cast<XTestKeystrokePoster*>(services.keystrokes.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11FocusedSelection*>(services.focusedSelection.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11WindowActivation*>(services.windows.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11ScreenGrabber*>(services.screenGrabber.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11GlobalHotKeys*>(services.hotKeys.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11DisplayCapabilities*>(services.display.get()), nullptr);
    EXPECT_NE(dynamic_cast<X11KeyboardMap*>(services.keyboardMap.get()), nullptr);
    EXPECT_TRUE(services.screenGrabber->canGrabScreens());

    // A round trip of clear, set and read shows that the pasteboard works, beyond having the right
    // type.
    services.pasteboard->clearContents();
    ASSERT_TRUE(services.pasteboard->setString(u"from the loader", PasteboardType::string));
    EXPECT_EQ(services.pasteboard->stringForType(PasteboardType::string), u"from the loader");
}

// For tests and bug reports the variable picks the backend, here the null one on an X server.
TEST(PlatformServicesX11, TheVariableForcesTheNullServicesOnAnXServer)
{
    // Set before the load, which is when the choice is made.
    qputenv(backendVariable, "none");
    auto services = loadPlatformServices();
    // Unset straight after the load, so that later tests in this process choose their backend
    // without it.
    qunsetenv(backendVariable);
    EXPECT_NE(dynamic_cast<NullPasteboard*>(services.pasteboard.get()), nullptr);
    EXPECT_FALSE(services.screenGrabber->canGrabScreens());
}

} // namespace
} // namespace wordloom
