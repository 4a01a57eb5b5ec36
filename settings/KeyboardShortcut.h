// SPDX-License-Identifier: MIT
#pragma once

#include "platform/CarbonModifiers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// Modifier flags of a key event, in the bit layout recording receives them.
namespace EventModifierFlag {
inline constexpr std::uint64_t shift = 1u << 17;
inline constexpr std::uint64_t control = 1u << 18;
inline constexpr std::uint64_t option = 1u << 19;
inline constexpr std::uint64_t command = 1u << 20;
} // namespace EventModifierFlag

// A virtual key code with a Carbon modifier mask. Equal only when both fields are equal:
// a mask with a stray bit is another chord, although it shows the same.
struct KeyboardShortcutChord {
    std::uint32_t keyCode { 0 };
    std::uint32_t carbonModifiers { 0 };

    bool operator==(KeyboardShortcutChord const&) const = default;

    // The modifiers as the desktop names them, then the key: "Ctrl+Alt+Super+T", "Super+Space".
    std::u16string displayString() const;

    // The stored form: {"keyCode":17,"carbonModifiers":6400}.
    std::string jsonEncoded() const;
    // Both members are required and must be integers of 0 to 4294967295; further members
    // are ignored. Anything else gives nothing.
    static std::optional<KeyboardShortcutChord> fromJson(std::string_view json);
};

// What a key is called in a chord's display: "T", "2", "Return", "F5", or "Key71" for the rest.
std::u16string keyName(std::uint32_t keyCode);

// The held modifiers in the order Ctrl, Alt, Shift, Super, each followed by "+"; other bits
// (caps lock) are not shown.
std::u16string modifierPrefix(std::uint32_t carbonModifiers);

// The lower-case character a character key types on a US layout, for menu key equivalents;
// nothing for function, arrow, keypad and other keys.
std::optional<std::u16string> keyCharacter(std::uint32_t keyCode);

// Command, Shift, Option and Control flags to their Carbon bits; every other flag is dropped.
std::uint32_t carbonModifiers(std::uint64_t eventFlags);

// A key press becomes a chord only with Command, Control or Option held: Shift alone would
// steal ordinary typing.
std::optional<KeyboardShortcutChord> chordForKeyPress(std::uint32_t keyCode, std::uint64_t eventFlags);

// The four global shortcuts, in declaration and iteration order.
enum class KeyboardShortcutID {
    palette,
    titleCase,
    screenCapture,
    pastePlainText,
};

inline constexpr std::array<KeyboardShortcutID, 4> allKeyboardShortcutIDs {
    KeyboardShortcutID::palette,
    KeyboardShortcutID::titleCase,
    KeyboardShortcutID::screenCapture,
    KeyboardShortcutID::pastePlainText,
};

std::string_view rawValue(KeyboardShortcutID id);
// Only the four exact case names give an ID.
std::optional<KeyboardShortcutID> keyboardShortcutIDFromRawValue(std::string_view raw);
KeyboardShortcutChord defaultChord(KeyboardShortcutID id);
// "shortcut.palette", "shortcut.titleCase", "shortcut.screenCapture", "shortcut.pastePlainText".
std::string_view storageKey(KeyboardShortcutID id);

} // namespace wordloom
