// SPDX-License-Identifier: MIT
#include "platform/xdg/DesktopSettingsPanes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace wordloom {
namespace {

enum class Desktop { gnome, kde, xfce, cinnamon, mate };

struct DesktopName {
    std::string_view name;
    Desktop desktop;
};

// Compared without regard to case; desktops spell their own names inconsistently.
constexpr DesktopName knownDesktops[] = {
    { "GNOME", Desktop::gnome },
    { "KDE", Desktop::kde },
    { "XFCE", Desktop::xfce },
    { "X-Cinnamon", Desktop::cinnamon },
    { "Cinnamon", Desktop::cinnamon },
    { "MATE", Desktop::mate },
};

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<Desktop> knownDesktop(std::string_view currentDesktop)
{
    // Written without <ranges>: clang 14 cannot compile libstdc++ 12's views.
    while (!currentDesktop.empty()) {
        auto const colon = currentDesktop.find(':');
        auto const name = currentDesktop.substr(0, colon);
        for (auto const& known : knownDesktops) {
            if (sameName(name, known.name))
                return known.desktop;
        }
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> keyboardShortcutsCommand(Desktop desktop)
{
    switch (desktop) {
    case Desktop::gnome:
        return std::vector<std::string> { "gnome-control-center", "keyboard" };
    case Desktop::kde:
        return std::vector<std::string> { "systemsettings", "kcm_keys" };
    case Desktop::xfce:
        return std::vector<std::string> { "xfce4-keyboard-settings" };
    case Desktop::cinnamon:
        return std::vector<std::string> { "cinnamon-settings", "keyboard" };
    case Desktop::mate:
        return std::vector<std::string> { "mate-keybinding-properties" };
    }
    return std::nullopt;
}

// X11 sessions let every program capture the screen; only GNOME gathers what it does restrict
// (screen sharing, the portals' permissions) in one pane.
std::optional<std::vector<std::string>> screenRecordingCommand(Desktop desktop)
{
    if (desktop == Desktop::gnome)
        return std::vector<std::string> { "gnome-control-center", "privacy" };
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> settingsPaneCommand(
    std::string_view currentDesktop, SettingsPane pane)
{
    auto desktop = knownDesktop(currentDesktop);
    if (!desktop)
        return std::nullopt;
    switch (pane) {
    case SettingsPane::keyboardShortcuts:
        return keyboardShortcutsCommand(*desktop);
    case SettingsPane::screenRecording:
        return screenRecordingCommand(*desktop);
    }
    return std::nullopt;
}

bool DesktopSettingsPaneOpener::openSettingsPane(SettingsPane pane)
{
    char const* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    auto command = settingsPaneCommand(currentDesktop ? currentDesktop : "", pane);
    if (!command)
        return false;
    std::vector<char*> arguments;
    for (auto& argument : *command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    // The settings program gets its own process group so that a signal meant for us (Ctrl+C in
    // a terminal) does not close it as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    int const error = posix_spawnp(&child, arguments[0], nullptr, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    // Reaped in the background, whenever the user closes it, so it never lingers as a zombie.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace wordloom
