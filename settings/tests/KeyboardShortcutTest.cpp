// SPDX-License-Identifier: MIT
#include "settings/KeyboardShortcut.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <set>

namespace wordloom {
namespace {

// Pins down how chords are shown, compared, stored, read back and made from key presses, and
// checks the table behind the global shortcuts. Most tests walk a list of cases with the expected
// result beside each input; one property test sends arbitrary chords through jsonEncoded and
// fromJson. The expected masks and stored strings are written as literals, so a changed constant
// or a changed stored form fails here. The tests share no state and can run in any order.
constexpr std::uint32_t controlOptionCommand = 0x1900;
// Shift 0x200 plus command 0x100.
constexpr std::uint32_t shiftCommand = 0x300;

TEST(KeyboardShortcutChordTest, DisplayStringsShowModifiersInFixedOrderThenTheKey)
{
    struct Case {
        KeyboardShortcutChord chord;
        std::u16string_view shown;
    };
    // The braced list lives until the loop ends, so referring to its elements is fine. The 0x1B00
    // case holds all four modifiers and so fixes their complete order; the last one shows that a
    // key without a name still gets its modifiers.
    for (auto const& c : {
             Case { { 17, controlOptionCommand }, u"Ctrl+Alt+Super+T" },
             Case { { 17, shiftCommand }, u"Shift+Super+T" },
             Case { { 19, shiftCommand }, u"Shift+Super+2" },
             Case { { 9, 0xB00 }, u"Alt+Shift+Super+V" },
             Case { { 49, 0x100 }, u"Super+Space" },
             Case { { 17, 0x1B00 }, u"Ctrl+Alt+Shift+Super+T" },
             Case { { 17, controlOptionCommand | 0x400 }, u"Ctrl+Alt+Super+T" }, // caps lock is not shown
             Case { { 0, 0 }, u"A" },
             Case { { 71, 0x1000 }, u"Ctrl+Key71" },
         })
        EXPECT_EQ(c.chord.displayString(), c.shown);
}

TEST(KeyboardShortcutChordTest, EqualityTakesEveryModifierBitIntoAccount)
{
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_NE(
        (KeyboardShortcutChord { 17, controlOptionCommand }), (KeyboardShortcutChord { 17, shiftCommand }));
    // These two chords display the same text, yet must differ: equality compares the stored mask,
    // not what is shown.
    EXPECT_NE((KeyboardShortcutChord { 17, controlOptionCommand }),
        (KeyboardShortcutChord { 17, controlOptionCommand | 0x400 }));
    EXPECT_EQ((KeyboardShortcutChord { 17, shiftCommand }), (KeyboardShortcutChord { 17, shiftCommand }));
}

TEST(KeyboardShortcutChordTest, KeyNamesComeFromTheCharacterTableTheSpecialTableOrTheCode)
{
    struct Case {
        std::uint32_t keyCode;
        std::u16string_view name;
    };
    // Code 10 falls in a gap between the character keys 9 and 11 and is not a special key either,
    // so it reaches the numeric fallback. The largest 32-bit code shows that the fallback does not
    // cut the number short.
    for (auto const& c : {
             Case { 0, u"A" },
             Case { 17, u"T" },
             Case { 46, u"M" },
             Case { 29, u"0" },
             Case { 50, u"`" },
             Case { 42, u"\\" },
             Case { 39, u"'" },
             Case { 47, u"." },
             Case { 36, u"Return" },
             Case { 48, u"Tab" },
             Case { 51, u"Backspace" },
             Case { 53, u"Escape" },
             Case { 76, u"Enter" },
             Case { 115, u"Home" },
             Case { 116, u"Page Up" },
             Case { 117, u"Delete" },
             Case { 119, u"End" },
             Case { 121, u"Page Down" },
             Case { 123, u"Left" },
             Case { 124, u"Right" },
             Case { 125, u"Down" },
             Case { 126, u"Up" },
             Case { 122, u"F1" },
             Case { 120, u"F2" },
             Case { 99, u"F3" },
             Case { 118, u"F4" },
             Case { 96, u"F5" },
             Case { 111, u"F12" },
             Case { 10, u"Key10" },
             Case { 71, u"Key71" },
             Case { 105, u"Key105" },
             Case { 82, u"Key82" },
             Case { 4294967295u, u"Key4294967295" },
         })
        EXPECT_EQ(keyName(c.keyCode), c.name) << c.keyCode;
}

TEST(KeyboardShortcutChordTest, KeyCharactersExistForTheFortySevenCharacterKeysOnly)
{
    EXPECT_EQ(keyCharacter(9), u"v");
    EXPECT_EQ(keyCharacter(17), u"t");
    EXPECT_EQ(keyCharacter(27), u"-");
    // F1, Space and a code in neither table have no character here; Space has a name, but it is
    // found only through keyName.
    EXPECT_FALSE(keyCharacter(122).has_value());
    EXPECT_FALSE(keyCharacter(49).has_value());
    EXPECT_FALSE(keyCharacter(82).has_value());

    // A set merges equal characters, so a size of 47 proves both the number of keys and that no
    // two of them type the same character. The loop's bound lies well beyond 50, the highest code
    // in the character table.
    std::set<std::u16string> characters;
    for (std::uint32_t code = 0; code < 128; ++code) {
        if (auto character = keyCharacter(code))
            characters.insert(*character);
    }
    EXPECT_EQ(characters.size(), 47u);
}

TEST(KeyboardShortcutChordTest, StoredFormIsCompactWithKeyCodeFirst)
{
    // Compares the whole string, since a parsed comparison would miss a changed member order or
    // added spaces.
    EXPECT_EQ((KeyboardShortcutChord { 17, 6400 }).jsonEncoded(), R"({"keyCode":17,"carbonModifiers":6400})");
    EXPECT_EQ((KeyboardShortcutChord { 4294967295u, 0 }).jsonEncoded(),
        R"({"keyCode":4294967295,"carbonModifiers":0})");
}

RC_GTEST_PROP(
    KeyboardShortcutChordTest, EveryChordSurvivesItsStoredForm, (std::uint32_t keyCode, std::uint32_t mask))
{
    // Both numbers are generated over the 32-bit range, so codes without a name and masks with
    // unused bits must survive too.
    KeyboardShortcutChord chord { keyCode, mask };
    RC_ASSERT(KeyboardShortcutChord::fromJson(chord.jsonEncoded()) == chord);
}

TEST(KeyboardShortcutChordTest, ReadingTheStoredFormIsStrict)
{
    struct Case {
        std::string_view json;
        std::optional<KeyboardShortcutChord> chord;
    };
    // The out-of-range cases are picked for what a careless cast would make of them: 4294967296
    // and -4294967296 both have 32 zero low bits and would turn into 0, and 18446744073709551617
    // is 2^64 + 1, which would wrap to 1. The first three cases show what is tolerated: another
    // member order, further members, and spaces around the object.
    for (auto const& c : {
             Case { R"({"carbonModifiers":768,"keyCode":19})", KeyboardShortcutChord { 19, 768 } },
             Case { R"({"keyCode":17,"carbonModifiers":6400,"note":"extra"})",
                 KeyboardShortcutChord { 17, 6400 } },
             Case { R"( {"keyCode":0,"carbonModifiers":4294967295} )",
                 KeyboardShortcutChord { 0, 4294967295u } },
             Case { R"({"keyCode":17})", std::nullopt },
             Case { R"({"carbonModifiers":6400})", std::nullopt },
             Case { R"({"keyCode":-1,"carbonModifiers":6400})", std::nullopt },
             Case { R"({"keyCode":17,"carbonModifiers":4294967296})", std::nullopt },
             Case { R"({"keyCode":17,"carbonModifiers":-4294967296})", std::nullopt },
             Case { R"({"keyCode":18446744073709551617,"carbonModifiers":0})", std::nullopt },
             Case { R"({"keyCode":17.5,"carbonModifiers":6400})", std::nullopt },
             Case { R"({"keyCode":"17","carbonModifiers":6400})", std::nullopt },
             Case { R"({"keyCode":true,"carbonModifiers":6400})", std::nullopt },
             Case { R"({"keyCode":null,"carbonModifiers":6400})", std::nullopt },
             Case { R"([17,6400])", std::nullopt },
             Case { R"({"keyCode":17,"carbonModifiers":6400)", std::nullopt },
             Case { "", std::nullopt },
             Case { "\xff", std::nullopt },
         })
        EXPECT_EQ(KeyboardShortcutChord::fromJson(c.json), c.chord) << c.json;
}

// In the mixed case 0x1E0000 sets bits 17 to 20, the four known modifiers. They give 0x1000 +
// 0x800 + 0x200 + 0x100 = 0x1B00, and the other bits must add nothing.
TEST(KeyboardShortcutChordTest, EventFlagsMapToCarbonBitsAndOthersAreDropped)
{
    EXPECT_EQ(carbonModifiers(EventModifierFlag::command), 0x100u);
    EXPECT_EQ(carbonModifiers(EventModifierFlag::shift), 0x200u);
    EXPECT_EQ(carbonModifiers(EventModifierFlag::option), 0x800u);
    EXPECT_EQ(carbonModifiers(EventModifierFlag::control), 0x1000u);
    // Caps lock (1 << 16), the function key (1 << 23) and device bits do not count.
    EXPECT_EQ(carbonModifiers(0x1E0000 | 1u << 16 | 1u << 23 | 0xFF), 0x1B00u);
    EXPECT_EQ(carbonModifiers(0), 0u);
}

TEST(KeyboardShortcutChordTest, AKeyPressNeedsCommandControlOrOption)
{
    EXPECT_FALSE(chordForKeyPress(17, 0).has_value());
    // Caps lock beside Shift must not count as a qualifying modifier.
    EXPECT_FALSE(chordForKeyPress(17, EventModifierFlag::shift | 1u << 16).has_value());
    EXPECT_EQ(chordForKeyPress(17, EventModifierFlag::shift | EventModifierFlag::command | 1u << 16),
        (KeyboardShortcutChord { 17, shiftCommand }));
    EXPECT_EQ(chordForKeyPress(122, EventModifierFlag::option), (KeyboardShortcutChord { 122, 0x800 }));
    // Key code 0 is the A key, not a missing key, so it has to give a chord like any other.
    EXPECT_EQ(chordForKeyPress(0, EventModifierFlag::control), (KeyboardShortcutChord { 0, 0x1000 }));
}

TEST(KeyboardShortcutIDTest, CasesDefaultsAndKeysInDeclarationOrder)
{
    struct Case {
        KeyboardShortcutID id;
        std::string_view raw;
        KeyboardShortcutChord chord;
        std::u16string_view shown;
        std::string_view key;
    };
    // Rows follow the enum's declaration order, which the loop below compares with
    // allKeyboardShortcutIDs position by position.
    Case const cases[] {
        { KeyboardShortcutID::palette, "palette", { 17, 0x1900 }, u"Ctrl+Alt+Super+T", "shortcut.palette" },
        { KeyboardShortcutID::titleCase, "titleCase", { 17, 0x300 }, u"Shift+Super+T", "shortcut.titleCase" },
        { KeyboardShortcutID::screenCapture, "screenCapture", { 19, 0x300 }, u"Shift+Super+2",
            "shortcut.screenCapture" },
        { KeyboardShortcutID::pastePlainText, "pastePlainText", { 9, 0xB00 }, u"Alt+Shift+Super+V",
            "shortcut.pastePlainText" },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const& c = cases[i];
        EXPECT_EQ(allKeyboardShortcutIDs[i], c.id);
        // The lookups by ID index a table by the enum's value, so a row out of place there shows
        // up as another shortcut's text, chord or key.
        EXPECT_EQ(rawValue(c.id), c.raw);
        EXPECT_EQ(keyboardShortcutIDFromRawValue(c.raw), c.id);
        EXPECT_EQ(defaultChord(c.id), c.chord);
        EXPECT_EQ(defaultChord(c.id).displayString(), c.shown);
        EXPECT_EQ(storageKey(c.id), c.key);
    }
    // Near misses: wrong letter case, an empty string, the storage key in place of the name, and a
    // trailing space.
    for (std::string_view raw : { "Palette", "titlecase", "TITLECASE", "", "shortcut.palette", "palette " })
        EXPECT_FALSE(keyboardShortcutIDFromRawValue(raw).has_value()) << raw;
}

} // namespace
} // namespace wordloom
