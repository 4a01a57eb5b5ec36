// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// Who gives the program its system-wide keys. On X11 the program grabs them, and on KDE
// Plasma its shortcut service takes our registrations; other Wayland desktops let no program
// have keys over other windows: there the desktop's own shortcut settings run our commands.
enum class ShortcutKeeper {
    program,
    // The desktop's GlobalShortcuts portal takes our shortcuts and decides which keys each gets.
    portal,
    wlroots,
    gnome,
    otherDesktop,
};

// From WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP (a colon-separated list).
ShortcutKeeper shortcutKeeperFor(std::string_view waylandDisplay, std::string_view currentDesktop);
// The same, and on Wayland the portal first wherever it offers global shortcuts.
ShortcutKeeper currentShortcutKeeper();

// A chord as a sway configuration writes it, such as "Shift+Mod4+t"; nothing for a key without
// a keysym name.
std::optional<std::string> bindsymChord(std::uint32_t keyCode, std::uint32_t carbonModifiers);
// The same as GNOME's keybindings write it, such as "<Shift><Super>t".
std::optional<std::string> gnomeAccelerator(std::uint32_t keyCode, std::uint32_t carbonModifiers);
// The same as the desktop portal's shortcuts take a trigger, such as "SHIFT+LOGO+t".
std::optional<std::string> portalTrigger(std::uint32_t keyCode, std::uint32_t carbonModifiers);

// What Settings says of one shortcut where the desktop keeps the keys: where to bind the command
// `wordloom --action ACTION`. Nothing where the program registers its keys itself. `title` as in
// "The Title Case shortcut", `desktop` the desktop's own name (the first of XDG_CURRENT_DESKTOP).
std::optional<std::string> desktopShortcutLine(ShortcutKeeper keeper, std::string_view desktop,
    std::string_view title, std::string_view action, std::uint32_t keyCode, std::uint32_t carbonModifiers);

} // namespace wordloom
