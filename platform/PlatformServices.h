// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DisplayCapabilities.h"
#include "platform/FocusedSelection.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyboardMap.h"
#include "platform/KeystrokePoster.h"
#include "platform/LoginItems.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenGrabber.h"
#include "platform/SettingsPanes.h"
#include "platform/TextRecognizer.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/WindowActivation.h"

#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The desktop services the running program talks to, chosen once at start-up. Where the
// display server is one we cannot speak to, each service is its null backend, which answers
// "not available" instead of failing calls to a server that is not there.
struct PlatformServices {
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<LoginItems> loginItems;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<KeystrokePoster> keystrokes;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<FocusedSelection> focusedSelection;
    std::unique_ptr<WindowActivation> windows;
    std::unique_ptr<ScreenGrabber> screenGrabber;
    std::unique_ptr<TextRecognizer> textRecognizer;
    std::unique_ptr<SettingsPaneOpener> settingsPanes;
    std::unique_ptr<KeyboardMap> keyboardMap;
    std::unique_ptr<DisplayCapabilities> display;
    std::unique_ptr<UrlOpener> urls;
    // A service added later takes one line here and one `chosen<…>` line in the loader, with
    // its null twin in platform/null/.
};

enum class DisplayBackend {
    x11,
    // Wayland without XWayland, offscreen, minimal: no server of ours.
    none,
};

// The variable that forces a backend by its name, whatever Qt runs on (for tests and bug
// reports): WORDLOOM_PLATFORM_BACKEND=none runs on the null services under X11 too.
inline constexpr char const* backendVariable = "WORDLOOM_PLATFORM_BACKEND";

// The backends by the names the variable takes, in the order --help would list them.
struct NamedBackend {
    std::string_view name;
    DisplayBackend backend;
};
std::vector<NamedBackend> const& namedBackends();
std::optional<DisplayBackend> displayBackendNamed(std::string_view name);

// "xcb" is an X server; every other Qt platform plugin has no backend of ours.
DisplayBackend displayBackendFor(QStringView qtPlatformName);
// The backend the variable names when it is set (an unknown name is logged and ignored),
// else the one for the Qt platform.
DisplayBackend chosenDisplayBackend(std::optional<std::string> const& forcedName, QStringView qtPlatformName);

// The services of the display backend of the running QGuiApplication, or of the forced one.
PlatformServices loadPlatformServices();
PlatformServices loadPlatformServices(DisplayBackend backend);

// What decides the Qt platform before the application object exists.
struct PlatformEnvironment {
    std::function<std::optional<std::string>(char const* name)> variable;
    // The program's arguments, without the program name.
    std::vector<std::string> arguments;
};

// In a Wayland session with XWayland running (DISPLAY set), start Qt on xcb so the clipboard,
// its reader, the key grabs and the synthetic keys all speak to the same server; a platform
// the user chose (QT_QPA_PLATFORM, -platform) stands.
bool shouldStartOnXcb(PlatformEnvironment const& environment);
// Applies the rule above to this process; call before the QGuiApplication is made.
void chooseQtPlatform(int argc, char** argv);
// Whether Qt has a display server to connect to: without one a QGuiApplication aborts the
// process, so the program must say so itself first. A platform the user chose counts.
bool mayReachDisplay(PlatformEnvironment const& environment);
// This process's variables and arguments, as the two rules above read them.
PlatformEnvironment processEnvironment(int argc, char** argv);

} // namespace wordloom
