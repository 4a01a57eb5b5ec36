// SPDX-License-Identifier: MIT
#include "platform/PlatformServices.h"

#include "platform/QtUrlOpener.h"
#include "platform/kde/KGlobalAccelHotKeys.h"
#include "platform/null/NullDisplayCapabilities.h"
#include "platform/null/NullFocusedSelection.h"
#include "platform/null/NullGlobalHotKeys.h"
#include "platform/null/NullKeystrokePoster.h"
#include "platform/null/NullPasteboard.h"
#include "platform/null/NullScreenGrabber.h"
#include "platform/null/NullWindowActivation.h"
#include "platform/portal/PortalGlobalHotKeys.h"
#include "platform/portal/PortalScreenGrabber.h"
#include "platform/portal/RemoteDesktopKeystrokePoster.h"
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "platform/wayland/DataControlClient.h"
#include "platform/wayland/VirtualKeyboardKeystrokePoster.h"
#include "platform/wayland/WaylandFocusedSelection.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "platform/x11/X11Compositing.h"
#include "platform/x11/X11FocusedSelection.h"
#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11KeyboardMap.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "platform/x11/X11WindowActivation.h"
#include "platform/x11/XTestKeystrokePoster.h"
#include "platform/xdg/DesktopSettingsPanes.h"
#include "platform/xdg/JsonFileUserDefaults.h"
#include "platform/xdg/XdgAutostartLoginItems.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wordloom {

namespace {

// One service, from the backend that can provide it.
template<typename Interface, typename X11, typename Null>
std::unique_ptr<Interface> chosen(DisplayBackend backend)
{
    if (backend == DisplayBackend::x11)
        return std::make_unique<X11>();
    return std::make_unique<Null>();
}

bool isSet(std::optional<std::string> const& value)
{
    return value && !value->empty();
}

bool choosesPlatform(std::string const& argument)
{
    return argument == "-platform" || argument == "--platform" || argument.starts_with("-platform=")
        || argument.starts_with("--platform=");
}

// Whether a service should be the Wayland session's own rather than XWayland's: a program on
// xcb in a Wayland session. `forcing` names the variable that keeps X11 when set to "x11".
bool speaksToWayland(DisplayBackend backend, char const* forcing)
{
    char const* forced = std::getenv(forcing);
    char const* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return backend == DisplayBackend::x11 && !(forced && std::string_view(forced) == "x11") && waylandDisplay
        && *waylandDisplay;
}

// The compositor keeps XWayland's clients from the clipboard while a native window has the
// focus; where it offers data-control we speak to it ourselves. GNOME offers none, and bridges
// the two clipboards instead.
std::unique_ptr<Pasteboard> chosenPasteboard(DisplayBackend backend)
{
    if (speaksToWayland(backend, "WORDLOOM_CLIPBOARD")) {
        if (auto client = DataControlClient::connect())
            return std::make_unique<WaylandPasteboard>(std::move(client));
    }
    return chosen<Pasteboard, X11Pasteboard, NullPasteboard>(backend);
}

// XWayland's screen grab shows native windows black: the desktop's portal gives the picture.
std::unique_ptr<ScreenGrabber> chosenScreenGrabber(DisplayBackend backend)
{
    if (speaksToWayland(backend, "WORDLOOM_SCREENS"))
        return std::make_unique<PortalScreenGrabber>();
    return chosen<ScreenGrabber, X11ScreenGrabber, NullScreenGrabber>(backend);
}

bool onDesktop(std::string_view name)
{
    char const* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    return desktops && std::string_view(desktops).find(name) != std::string_view::npos;
}

// X key grabs see no key while a native window has the focus; KDE's shortcut service does, and
// so does the desktop's GlobalShortcuts portal elsewhere. On KDE the service comes first: Plasma
// 5.27 offers a portal too, but the service is what its own settings show and what fires there.
std::unique_ptr<GlobalHotKeys> chosenHotKeys(DisplayBackend backend)
{
    if (speaksToWayland(backend, "WORDLOOM_HOT_KEYS")) {
        if (onDesktop("KDE") && KGlobalAccelHotKeys::available())
            return std::make_unique<KGlobalAccelHotKeys>();
        if (PortalGlobalHotKeys::available())
            return std::make_unique<PortalGlobalHotKeys>();
    }
    return chosen<GlobalHotKeys, X11GlobalHotKeys, NullGlobalHotKeys>(backend);
}

// XTest keys reach X clients only; the desktop's RemoteDesktop portal types into any window,
// and so does a virtual keyboard on wlroots compositors, which have no such portal.
std::unique_ptr<KeystrokePoster> chosenKeystrokes(DisplayBackend backend, UserDefaults& defaults)
{
    if (speaksToWayland(backend, "WORDLOOM_KEYSTROKES")) {
        if (RemoteDesktopKeystrokePoster::available())
            return std::make_unique<RemoteDesktopKeystrokePoster>(defaults);
        if (auto keyboard = VirtualKeyboardKeystrokePoster::connect())
            return keyboard;
    }
    return chosen<KeystrokePoster, XTestKeystrokePoster, NullKeystrokePoster>(backend);
}

// GNOME offers no data-control, but bridges the primary selection to X11.
std::unique_ptr<FocusedSelection> chosenFocusedSelection(DisplayBackend backend)
{
    if (speaksToWayland(backend, "WORDLOOM_SELECTION")) {
        if (auto client = DataControlClient::connect(); client && client->offersPrimarySelection())
            return std::make_unique<WaylandFocusedSelection>(std::move(client));
    }
    return chosen<FocusedSelection, X11FocusedSelection, NullFocusedSelection>(backend);
}

} // namespace

std::vector<NamedBackend> const& namedBackends()
{
    static std::vector<NamedBackend> const backends {
        { "x11", DisplayBackend::x11 },
        { "none", DisplayBackend::none },
    };
    return backends;
}

std::optional<DisplayBackend> displayBackendNamed(std::string_view name)
{
    for (auto const& named : namedBackends()) {
        if (named.name == name)
            return named.backend;
    }
    return std::nullopt;
}

DisplayBackend displayBackendFor(QStringView qtPlatformName)
{
    return qtPlatformName == u"xcb" ? DisplayBackend::x11 : DisplayBackend::none;
}

DisplayBackend chosenDisplayBackend(std::optional<std::string> const& forcedName, QStringView qtPlatformName)
{
    if (isSet(forcedName)) {
        if (auto forced = displayBackendNamed(*forcedName))
            return *forced;
        std::string known;
        for (auto const& named : namedBackends())
            known += (known.empty() ? "" : ", ") + std::string(named.name);
        std::fprintf(stderr, "wordloom: %s=%s names no backend (%s); using the one for the Qt platform\n",
            backendVariable, forcedName->c_str(), known.c_str());
    }
    return displayBackendFor(qtPlatformName);
}

PlatformServices loadPlatformServices()
{
    char const* forced = std::getenv(backendVariable);
    return loadPlatformServices(chosenDisplayBackend(
        forced ? std::optional<std::string>(forced) : std::nullopt, QGuiApplication::platformName()));
}

PlatformServices loadPlatformServices(DisplayBackend backend)
{
    PlatformServices services;
    // The defaults file, the autostart entry, the desktop's settings programs and text
    // recognition do not go through the display server: every session has them.
    services.userDefaults = std::make_unique<JsonFileUserDefaults>(JsonFileUserDefaults::standardLocation());
    char const* searchPath = std::getenv("PATH");
    services.loginItems
        = std::make_unique<XdgAutostartLoginItems>(XdgAutostartLoginItems::standardEntryLocation(),
            autostartCommand(
                QCoreApplication::applicationFilePath().toStdString(), searchPath ? searchPath : ""));
    services.settingsPanes = std::make_unique<DesktopSettingsPaneOpener>();
    services.textRecognizer = std::make_unique<TesseractTextRecognizer>();
    services.urls = std::make_unique<QtUrlOpener>();
    services.pasteboard = chosenPasteboard(backend);
    services.keystrokes = chosenKeystrokes(backend, *services.userDefaults);
    services.hotKeys = chosenHotKeys(backend);
    services.focusedSelection = chosenFocusedSelection(backend);
    services.windows = chosen<WindowActivation, X11WindowActivation, NullWindowActivation>(backend);
    services.screenGrabber = chosenScreenGrabber(backend);
    services.display = chosen<DisplayCapabilities, X11DisplayCapabilities, NullDisplayCapabilities>(backend);
    // Without a server to ask, a press is read by the keysym the toolkit reports.
    services.keyboardMap = chosen<KeyboardMap, X11KeyboardMap, KeysymKeyboardMap>(backend);
    return services;
}

bool userChosePlatform(PlatformEnvironment const& environment)
{
    if (isSet(environment.variable("QT_QPA_PLATFORM")))
        return true;
    return std::ranges::any_of(environment.arguments, choosesPlatform);
}

bool shouldStartOnXcb(PlatformEnvironment const& environment)
{
    if (userChosePlatform(environment))
        return false;
    auto sessionType = environment.variable("XDG_SESSION_TYPE");
    bool wayland
        = isSet(environment.variable("WAYLAND_DISPLAY")) || (sessionType && *sessionType == "wayland");
    return wayland && isSet(environment.variable("DISPLAY"));
}

bool mayReachDisplay(PlatformEnvironment const& environment)
{
    if (userChosePlatform(environment))
        return true;
    // Qt finds a Wayland compositor's default socket by itself in a Wayland session.
    auto sessionType = environment.variable("XDG_SESSION_TYPE");
    return isSet(environment.variable("DISPLAY")) || isSet(environment.variable("WAYLAND_DISPLAY"))
        || (sessionType && *sessionType == "wayland");
}

PlatformEnvironment processEnvironment(int argc, char** argv)
{
    PlatformEnvironment environment {
        .variable = [](char const* name) -> std::optional<std::string> {
            if (char const* value = std::getenv(name))
                return std::string(value);
            return std::nullopt;
        },
        .arguments = {},
    };
    for (int i = 1; i < argc; ++i)
        environment.arguments.emplace_back(argv[i]);
    return environment;
}

void chooseQtPlatform(int argc, char** argv)
{
    if (shouldStartOnXcb(processEnvironment(argc, argv)))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace wordloom
