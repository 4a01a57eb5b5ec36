// SPDX-License-Identifier: MIT
#include "platform/xdg/DesktopSettingsPanes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Maps the names in XDG_CURRENT_DESKTOP to a settings command line or a menu path, and starts that
// command as a separate process. settingsPaneCommand and settingsPaneLocation depend on their
// arguments alone: knownDesktop picks the desktop, then a switch picks the pane.
// DesktopSettingsPaneOpener holds no state and feeds them the environment's value at each call.
// Its hasSettingsPane only searches PATH, while openSettingsPane spawns the program and leaves a
// detached thread to reap it.
extern char** environ;

namespace wordloom {
namespace {

// A new desktop needs a row in knownDesktops and a case in both keyboardShortcutsCommand and
// customShortcutsLocation. Without the cases the command is absent but the location is present and
// empty, so the two no longer agree.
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

// The four-iterator std::equal also compares lengths, so "GNOMEish" does not match "GNOME".
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, hence the casts from char.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The first name in the list that matches wins. For "ubuntu:GNOME", "ubuntu" matches no row, its
// seven characters with the colon are dropped, and "GNOME" matches.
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
        // Must come before the removal below: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The first element is the program, looked up on PATH; the rest are its arguments.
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

// Where each desktop's settings let the user bind a key to a command of their own.
std::u16string customShortcutsLocation(Desktop desktop)
{
    switch (desktop) {
    case Desktop::gnome:
        return u"Settings \u2192 Keyboard \u2192 View and Customize Shortcuts \u2192 Custom Shortcuts";
    case Desktop::kde:
        return u"the Plasma settings \u2192 Shortcuts \u2192 Custom Shortcuts";
    case Desktop::xfce:
        return u"Settings \u2192 Keyboard \u2192 Application Shortcuts";
    case Desktop::cinnamon:
        return u"the Cinnamon settings \u2192 Keyboard \u2192 Shortcuts \u2192 Custom Shortcuts";
    case Desktop::mate:
        return u"Control Center \u2192 Keyboard Shortcuts";
    }
    return {};
}

// The view points into the environment's own storage, so use it before anything changes the
// variable. Unset reads as empty, which matches no desktop.
std::string_view currentDesktopNames()
{
    char const* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    return currentDesktop ? currentDesktop : "";
}

std::optional<std::vector<std::string>> currentPaneCommand(SettingsPane pane)
{
    return settingsPaneCommand(currentDesktopNames(), pane);
}

// As posix_spawnp looks a bare program name up.
bool isOnPath(std::string const& program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    char const* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (true) {
        auto const colon = folders.find(':');
        auto const folder = folders.substr(0, colon);
        // An empty entry means the current folder: "/a::/b" tries "/a/", "./" and "/b/" in turn.
        std::string candidate(folder.empty() ? std::string_view(".") : folder);
        candidate.append(1, '/').append(program);
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        folders.remove_prefix(colon + 1);
    }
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

std::optional<std::u16string> settingsPaneLocation(std::string_view currentDesktop, SettingsPane pane)
{
    auto desktop = knownDesktop(currentDesktop);
    if (!desktop)
        return std::nullopt;
    switch (pane) {
    case SettingsPane::keyboardShortcuts:
        return customShortcutsLocation(*desktop);
    case SettingsPane::screenRecording:
        if (*desktop == Desktop::gnome)
            return u"Settings \u2192 Privacy";
        return std::nullopt;
    }
    return std::nullopt;
}

std::u16string DesktopSettingsPaneOpener::settingsPaneLocation(SettingsPane pane) const
{
    // Qualified because the member of the same name hides the free function. The interface has no
    // absent value, so an empty string stands for it.
    return wordloom::settingsPaneLocation(currentDesktopNames(), pane).value_or(u"");
}

// Checks the program without starting it; PATH can change afterwards, so openSettingsPane can
// still return false.
bool DesktopSettingsPaneOpener::hasSettingsPane(SettingsPane pane) const
{
    auto command = currentPaneCommand(pane);
    return command && isOnPath(command->front());
}

// True means the process was started, not that the pane appeared or the program succeeded.
bool DesktopSettingsPaneOpener::openSettingsPane(SettingsPane pane)
{
    auto command = currentPaneCommand(pane);
    if (!command)
        return false;
    // These pointers refer to the strings in command, which must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> arguments;
    for (auto& argument : *command)
        arguments.push_back(argument.data());
    // The argument array must end with a null pointer.
    arguments.push_back(nullptr);

    // The settings program gets its own process group so that a signal meant for us (Ctrl+C in
    // a terminal) does not close it as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // With the group attribute left at its default of 0, the child leads a new group whose id is
    // its own process id.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    // Failure comes back as the return value, not through errno.
    int const error = posix_spawnp(&child, arguments[0], nullptr, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    // Reaped in the background, whenever the user closes it, so it never lingers as a zombie.
    std::thread([child] {
        // child is captured by value because this thread runs on after openSettingsPane has
        // returned.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace wordloom
