// SPDX-License-Identifier: MIT
#include "platform/DesktopShortcuts.h"

#include "platform/CarbonModifiers.h"
#include "platform/x11/KeySymbols.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>

namespace wordloom {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (auto known : names) {
        if (name.size() == known.size()
            && std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a))
                       == std::tolower(static_cast<unsigned char>(b));
               }))
            return true;
    }
    return false;
}

template<typename Each> void forEachDesktop(std::string_view list, Each each)
{
    while (!list.empty()) {
        auto colon = list.find(':');
        each(list.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
}

std::string_view environment(char const* name)
{
    char const* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

ShortcutKeeper shortcutKeeperFor(std::string_view waylandDisplay, std::string_view currentDesktop)
{
    if (waylandDisplay.empty())
        return ShortcutKeeper::program;
    auto keeper = ShortcutKeeper::otherDesktop;
    forEachDesktop(currentDesktop, [&keeper](std::string_view name) {
        if (keeper != ShortcutKeeper::otherDesktop)
            return;
        if (isOneOf(name, { "KDE" }))
            keeper = ShortcutKeeper::program;
        else if (isOneOf(name, { "GNOME" }))
            keeper = ShortcutKeeper::gnome;
        else if (isOneOf(name, { "sway", "Hyprland", "river", "Wayfire", "labwc", "niri", "dwl" }))
            keeper = ShortcutKeeper::wlroots;
    });
    return keeper;
}

namespace {

bool portalOffersGlobalShortcuts()
{
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call.setArguments(
        { QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("version") });
    QDBusReply<QDBusVariant> version = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return version.isValid() && version.value().variant().toUInt() > 0;
}

} // namespace

ShortcutKeeper currentShortcutKeeper()
{
    auto waylandDisplay = environment("WAYLAND_DISPLAY");
    auto keeper = shortcutKeeperFor(waylandDisplay, environment("XDG_CURRENT_DESKTOP"));
    // KDE keeps our shortcuts in its own service, ahead of its portal (as the loader chooses).
    if (!waylandDisplay.empty() && keeper != ShortcutKeeper::program && portalOffersGlobalShortcuts())
        return ShortcutKeeper::portal;
    return keeper;
}

namespace {

// The chord's modifiers, each written as `words` names them (Control, Option, Shift, Command),
// then the key's keysym name.
std::optional<std::string> chordText(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, std::array<char const*, 4> const& words)
{
    auto keysym = keysymForKeyCode(keyCode);
    if (!keysym)
        return std::nullopt;
    std::array<char, 64> name {};
    if (xkb_keysym_get_name(*keysym, name.data(), name.size()) <= 0)
        return std::nullopt;
    std::string chord;
    using namespace CarbonModifier;
    std::array<std::uint32_t, 4> const bits { control, option, shift, command };
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (carbonModifiers & bits[i])
            chord += words[i];
    }
    return chord + name.data();
}

} // namespace

std::optional<std::string> bindsymChord(std::uint32_t keyCode, std::uint32_t carbonModifiers)
{
    return chordText(keyCode, carbonModifiers, { "Ctrl+", "Alt+", "Shift+", "Mod4+" });
}

std::optional<std::string> gnomeAccelerator(std::uint32_t keyCode, std::uint32_t carbonModifiers)
{
    return chordText(keyCode, carbonModifiers, { "<Control>", "<Alt>", "<Shift>", "<Super>" });
}

std::optional<std::string> portalTrigger(std::uint32_t keyCode, std::uint32_t carbonModifiers)
{
    return chordText(keyCode, carbonModifiers, { "CTRL+", "ALT+", "SHIFT+", "LOGO+" });
}

std::optional<std::string> desktopShortcutLine(ShortcutKeeper keeper, std::string_view desktop,
    std::string_view title, std::string_view action, std::uint32_t keyCode, std::uint32_t carbonModifiers)
{
    std::string const command = "wordloom --action " + std::string(action);
    std::string const opening = "The " + std::string(title) + " shortcut is up to ";
    switch (keeper) {
    case ShortcutKeeper::program:
    case ShortcutKeeper::portal:
        return std::nullopt;
    case ShortcutKeeper::wlroots: {
        auto chord = bindsymChord(keyCode, carbonModifiers);
        return opening + std::string(desktop) + ": add \u201cbindsym " + chord.value_or("KEYS") + " exec "
            + command + "\u201d to its configuration.";
    }
    case ShortcutKeeper::gnome:
        return opening + "GNOME: add a custom shortcut in Settings \u2192 Keyboard that runs \u201c" + command
            + "\u201d.";
    case ShortcutKeeper::otherDesktop:
        return opening + "the desktop: bind \u201c" + command + "\u201d in its keyboard settings.";
    }
    return std::nullopt;
}

} // namespace wordloom
