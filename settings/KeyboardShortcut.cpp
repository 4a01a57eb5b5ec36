// SPDX-License-Identifier: MIT
#include "settings/KeyboardShortcut.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace wordloom {

namespace {

// Turns key codes and modifier bits into chords, display text and stored JSON, and holds the fixed
// facts about the global shortcuts. A key press enters through chordForKeyPress, which refuses it
// without a qualifying modifier and has carbonModifiers translate the event flags; displayString
// later joins modifierPrefix and keyName. A key is named from characterKeys first, then
// specialKeys, then by its number. The functions taking a KeyboardShortcutID read one table by the
// enum's position. Everything shared is constant, so no order of calls is needed.
struct CharacterKey {
    std::uint32_t keyCode;
    char16_t character;
};

// The 47 ANSI character keys outside the keypad, as they type on a US layout.
constexpr CharacterKey characterKeys[] {
    { 0, u'a' },
    { 1, u's' },
    { 2, u'd' },
    { 3, u'f' },
    { 4, u'h' },
    { 5, u'g' },
    { 6, u'z' },
    { 7, u'x' },
    { 8, u'c' },
    { 9, u'v' },
    { 11, u'b' },
    { 12, u'q' },
    { 13, u'w' },
    { 14, u'e' },
    { 15, u'r' },
    { 16, u'y' },
    { 17, u't' },
    { 18, u'1' },
    { 19, u'2' },
    { 20, u'3' },
    { 21, u'4' },
    { 22, u'6' },
    { 23, u'5' },
    { 24, u'=' },
    { 25, u'9' },
    { 26, u'7' },
    { 27, u'-' },
    { 28, u'8' },
    { 29, u'0' },
    { 30, u']' },
    { 31, u'o' },
    { 32, u'u' },
    { 33, u'[' },
    { 34, u'i' },
    { 35, u'p' },
    { 37, u'l' },
    { 38, u'j' },
    { 39, u'\'' },
    { 40, u'k' },
    { 41, u';' },
    { 42, u'\\' },
    { 43, u',' },
    { 44, u'/' },
    { 45, u'n' },
    { 46, u'm' },
    { 47, u'.' },
    { 50, u'`' },
};

struct SpecialKey {
    std::uint32_t keyCode;
    std::u16string_view name;
};

// No code here may also stand in characterKeys: keyName searches that table first, so the name
// given here would never show.
constexpr SpecialKey specialKeys[] {
    { 36, u"Return" },
    { 48, u"Tab" },
    { 49, u"Space" },
    { 51, u"Backspace" },
    { 53, u"Escape" },
    { 76, u"Enter" },
    { 115, u"Home" },
    { 116, u"Page Up" },
    { 117, u"Delete" },
    { 119, u"End" },
    { 121, u"Page Down" },
    { 123, u"Left" },
    { 124, u"Right" },
    { 125, u"Down" },
    { 126, u"Up" },
    { 122, u"F1" },
    { 120, u"F2" },
    { 99, u"F3" },
    { 118, u"F4" },
    { 96, u"F5" },
    { 97, u"F6" },
    { 98, u"F7" },
    { 100, u"F8" },
    { 101, u"F9" },
    { 109, u"F10" },
    { 103, u"F11" },
    { 111, u"F12" },
};

std::optional<char16_t> characterOfKey(std::uint32_t keyCode)
{
    for (auto const& key : characterKeys) {
        if (key.keyCode == keyCode)
            return key.character;
    }
    return std::nullopt;
}

std::u16string asciiDecimal(std::uint32_t value)
{
    auto digits = std::to_string(value);
    // Widens char by char, which is right because decimal digits are ASCII.
    return std::u16string(digits.begin(), digits.end());
}

// A missing member, a wrong type and a number out of range all give nothing, so fromJson needs one
// test per member.
std::optional<std::uint32_t> unsigned32Member(nlohmann::json const& object, char const* name)
{
    auto it = object.find(name);
    // Booleans and fractions are not integers, whatever they would convert to.
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each kind
    // is read by its own type. An integer too big for 64 bits becomes a floating-point number and
    // has already been turned away above.
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
    auto value = it->get<std::int64_t>();
    // The 32-bit maximum widens to signed 64 bits here, so the comparison keeps its sign and the
    // cast below cannot wrap.
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

struct ShortcutEntry {
    KeyboardShortcutID id;
    std::string_view rawValue;
    KeyboardShortcutChord defaultChord;
    std::string_view storageKey;
};

// The masks add up Carbon bits: 0x1900 is control 0x1000, option 0x800 and command 0x100; 0x300 is
// shift 0x200 and command 0x100. Rows must stay in the enum's declaration order, because entry()
// finds them by position.
constexpr ShortcutEntry shortcutEntries[] {
    { KeyboardShortcutID::palette, "palette", { 17, 0x1900 }, "shortcut.palette" },
    { KeyboardShortcutID::titleCase, "titleCase", { 17, 0x300 }, "shortcut.titleCase" },
    { KeyboardShortcutID::screenCapture, "screenCapture", { 19, 0x300 }, "shortcut.screenCapture" },
    { KeyboardShortcutID::pastePlainText, "pastePlainText", { 9, 0xB00 }, "shortcut.pastePlainText" },
};

// The id is used as an index with no check, so it must be one of the declared enumerators.
ShortcutEntry const& entry(KeyboardShortcutID id)
{
    return shortcutEntries[static_cast<std::size_t>(id)];
}

} // namespace

std::u16string modifierPrefix(std::uint32_t carbonModifiers)
{
    std::u16string text;
    // The tests run in display order, not bit order: 0x1B00 gives "Ctrl+Alt+Shift+Super+", and a
    // mask without these four bits gives an empty prefix.
    if (carbonModifiers & CarbonModifier::control)
        text += u"Ctrl+";
    if (carbonModifiers & CarbonModifier::option)
        text += u"Alt+";
    if (carbonModifiers & CarbonModifier::shift)
        text += u"Shift+";
    if (carbonModifiers & CarbonModifier::command)
        text += u"Super+";
    return text;
}

std::u16string KeyboardShortcutChord::displayString() const
{
    return modifierPrefix(carbonModifiers) + keyName(keyCode);
}

std::string KeyboardShortcutChord::jsonEncoded() const
{
    // Written by hand: the member order is part of the stored form.
    return "{\"keyCode\":" + std::to_string(keyCode)
        + ",\"carbonModifiers\":" + std::to_string(carbonModifiers) + "}";
}

std::optional<KeyboardShortcutChord> KeyboardShortcutChord::fromJson(std::string_view json)
{
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test turns into nothing.
    auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    auto keyCode = unsigned32Member(document, "keyCode");
    auto modifiers = unsigned32Member(document, "carbonModifiers");
    if (!keyCode || !modifiers)
        return std::nullopt;
    return KeyboardShortcutChord { *keyCode, *modifiers };
}

std::u16string keyName(std::uint32_t keyCode)
{
    if (auto character = characterOfKey(keyCode)) {
        char16_t c = *character;
        // Letters show in upper case, so code 17 gives "T"; digits and punctuation stay as the
        // table has them.
        return std::u16string(1, c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    }
    for (auto const& key : specialKeys) {
        if (key.keyCode == keyCode)
            return std::u16string(key.name);
    }
    return u"Key" + asciiDecimal(keyCode);
}

std::optional<std::u16string> keyCharacter(std::uint32_t keyCode)
{
    if (auto character = characterOfKey(keyCode))
        return std::u16string(1, *character);
    return std::nullopt;
}

// Shift and command flags together, 0x120000, give 0x200 | 0x100 = 0x300.
std::uint32_t carbonModifiers(std::uint64_t eventFlags)
{
    std::uint32_t mask = 0;
    if (eventFlags & EventModifierFlag::command)
        mask |= CarbonModifier::command;
    if (eventFlags & EventModifierFlag::shift)
        mask |= CarbonModifier::shift;
    if (eventFlags & EventModifierFlag::option)
        mask |= CarbonModifier::option;
    if (eventFlags & EventModifierFlag::control)
        mask |= CarbonModifier::control;
    return mask;
}

std::optional<KeyboardShortcutChord> chordForKeyPress(std::uint32_t keyCode, std::uint64_t eventFlags)
{
    // Shift is missing from this test but not from the result: Shift with Command passes, and the
    // chord keeps both bits.
    constexpr auto qualifying
        = EventModifierFlag::command | EventModifierFlag::control | EventModifierFlag::option;
    if ((eventFlags & qualifying) == 0)
        return std::nullopt;
    return KeyboardShortcutChord { keyCode, carbonModifiers(eventFlags) };
}

std::string_view rawValue(KeyboardShortcutID id)
{
    return entry(id).rawValue;
}

std::optional<KeyboardShortcutID> keyboardShortcutIDFromRawValue(std::string_view raw)
{
    // Searches by text, so unlike entry() this does not depend on the order of the rows. The
    // comparison is exact, letter case included.
    for (auto const& shortcut : shortcutEntries) {
        if (shortcut.rawValue == raw)
            return shortcut.id;
    }
    return std::nullopt;
}

KeyboardShortcutChord defaultChord(KeyboardShortcutID id)
{
    return entry(id).defaultChord;
}

std::string_view storageKey(KeyboardShortcutID id)
{
    return entry(id).storageKey;
}

} // namespace wordloom
