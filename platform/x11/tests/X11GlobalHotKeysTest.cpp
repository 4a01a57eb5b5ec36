// SPDX-License-Identifier: MIT
// Where key grabs cannot work the manager is told so at once: every failure flag is set and
// nothing is grabbed. Run twice: on the test desktop's X server and on Qt's offscreen platform.
#include "platform/x11/X11GlobalHotKeys.h"

#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardRewrite.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "shell/HotKeyManager.h"
#include "testsupport/InlineRewriteRunner.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// The four flags after one registration pass of a manager over the X11 hot keys.
std::array<bool, 4> flagsAfterRegistering()
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults);
    MemoryPasteboard pasteboard;
    ClipboardManager clipboard(pasteboard);
    ClipboardHistory history(pasteboard);
    testing::InlineRewriteRunner runner;
    ClipboardRewrite rewrite(clipboard, history, runner, {});
    X11GlobalHotKeys hotKeys;
    HotKeyManager manager({
        .hotKeys = hotKeys,
        .settings = settings,
        .userDefaults = defaults,
        .rewrite = rewrite,
        .pastePlainText = {},
        .scheduleOnMainThread
        = [&](std::function<void()> task) { QTimer::singleShot(0, &hotKeys, std::move(task)); },
    });
    manager.registerHotKeys();
    QTest::qWait(50);
    return { settings.titleCaseShortcutRegistrationFailed(), settings.paletteShortcutRegistrationFailed(),
        settings.screenCaptureShortcutRegistrationFailed(),
        settings.pastePlainTextShortcutRegistrationFailed() };
}

constexpr std::array<bool, 4> allFailed { true, true, true, true };

// Sets an environment variable for one scope.
class Environment {
public:
    Environment(char const* name, QByteArray const& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~Environment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    char const* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(X11GlobalHotKeys, UnderAWaylandCompositorNoGrabIsTrusted)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    {
        Environment session("XDG_SESSION_TYPE", "wayland");
        EXPECT_EQ(flagsAfterRegistering(), allFailed) << "XDG_SESSION_TYPE=wayland";
    }
    {
        Environment display("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_EQ(flagsAfterRegistering(), allFailed) << "WAYLAND_DISPLAY";
    }
    EXPECT_EQ(flagsAfterRegistering(), (std::array { false, false, false, false })) << "a plain X11 session";
}

TEST(X11GlobalHotKeys, AKeyThisKeyboardLacksCannotBeRegistered)
{
    X11GlobalHotKeys hotKeys;
    ASSERT_TRUE(hotKeys.installHandler([](HotKeyIdentity) { return true; }));
    // F20: a key of the shortcut model that the test server's keyboard does not have.
    EXPECT_EQ(hotKeys.registerHotKey(90, 0x100, { 0, 1 }), std::nullopt);
    // F12 it has.
    auto f12 = hotKeys.registerHotKey(111, 0x100, { 0, 2 });
    EXPECT_TRUE(f12);
    if (f12)
        hotKeys.unregisterHotKey(*f12);
    hotKeys.removeHandler();
}

TEST(OffscreenHotKeys, WithoutAnXConnectionEveryFlagIsSet)
{
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(flagsAfterRegistering(), allFailed);
}

} // namespace
} // namespace wordloom
