// SPDX-License-Identifier: MIT
#include "platform/x11/KeySymbols.h"

#include "platform/x11/X11KeyboardMap.h"

#include "settings/KeyboardShortcut.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

namespace wordloom {
namespace {

// Pins the translation between key codes, X keysyms and modifier masks, which works by pure lookup
// here, with no X server involved. Hand-picked pairs are checked in both directions first, then
// codes 0 to 127 are swept for keysyms that clash or fail to map back. The last tests cover the
// modifier masks and the two KeyboardMap classes, which have to give equal answers for equal
// keysyms.
TEST(KeySymbolsTest, KeyCodesAndKeysymsMapBothWays)
{
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t keysym;
    };
    for (auto const& c : {
             Case { 17, 0x74 }, // t
             Case { 19, 0x32 }, // 2
             Case { 9, 0x76 }, // v
             Case { 50, 0x60 }, // grave
             Case { 49, 0x20 }, // space
             Case { 36, 0xff0d }, // Return
             Case { 51, 0xff08 }, // BackSpace
             Case { 117, 0xffff }, // Delete
             Case { 122, 0xffbe }, // F1
             Case { 111, 0xffc9 }, // F12
             Case { 123, 0xff51 }, // Left
             Case { 126, 0xff52 }, // Up
             Case { 76, 0xff8d }, // KP_Enter
             Case { 82, 0xffb0 }, // KP_0
         }) {
        EXPECT_EQ(keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
        EXPECT_EQ(keyCodeForKeysym(c.keysym), c.keyCode) << c.keysym;
    }
    EXPECT_EQ(keyCodeForKeysym(0x54), 17u) << "T with Shift is still the T key";
    EXPECT_FALSE(keysymForKeyCode(10).has_value());
    EXPECT_FALSE(keyCodeForKeysym(0xffe1).has_value()) << "Shift_L is no chord key";
}

TEST(KeySymbolsTest, EveryMappedKeyMapsBackToItself)
{
    // insert reports false for a keysym already seen. Two codes with one keysym would leave the
    // way back ambiguous, as keyCodeForKeysym can return just one of them.
    std::set<std::uint32_t> keysyms;
    for (std::uint32_t code = 0; code < 128; ++code) {
        auto keysym = keysymForKeyCode(code);
        if (!keysym)
            continue;
        EXPECT_TRUE(keysyms.insert(*keysym).second) << "two keys share keysym " << *keysym;
        EXPECT_EQ(keyCodeForKeysym(*keysym), code);
    }
    // A code for which keyCharacter has a character must have a keysym as well, so a key added on
    // that side alone fails here.
    for (std::uint32_t code = 0; code < 128; ++code) {
        if (keyCharacter(code)) {
            EXPECT_TRUE(keysymForKeyCode(code).has_value()) << code;
        }
    }
}

TEST(KeySymbolsTest, ModifiersMapCommandToSuperAndOptionToAlt)
{
    EXPECT_EQ(xModifiersForCarbonModifiers(0x100), XModifier::mod4);
    EXPECT_EQ(xModifiersForCarbonModifiers(0x800), XModifier::mod1);
    EXPECT_EQ(xModifiersForCarbonModifiers(0x1000), XModifier::control);
    EXPECT_EQ(xModifiersForCarbonModifiers(0x200), XModifier::shift);
    // 0x1900 is 0x1000 + 0x800 + 0x100, thus control, mod1 and mod4; the extra 0x400 must add
    // nothing to the mask.
    EXPECT_EQ(
        xModifiersForCarbonModifiers(0x1900 | 0x400), XModifier::control | XModifier::mod1 | XModifier::mod4);
    // On the way back shift gives 0x200 and mod4 gives 0x100, together 0x300; lock and mod2 must
    // leave no trace in the result.
    EXPECT_EQ(
        carbonModifiersForXModifiers(XModifier::shift | XModifier::mod4 | XModifier::lock | XModifier::mod2),
        0x300u);
}

// Without a server to ask (no Qt application here), a press is read by the keysym the toolkit
// reports: modifiers alone are told apart, unknown keys have no code.
TEST(KeySymbolsTest, TheKeysymMapReadsTheToolkitsSymbol)
{
    struct Case {
        char const* name;
        std::uint32_t nativeVirtualKey;
        bool isModifier;
        std::optional<std::uint32_t> keyCode;
    };
    KeysymKeyboardMap const keysyms;
    X11KeyboardMap const x11;
    std::array<KeyboardMap const*, 2> const maps { &keysyms, &x11 };
    for (auto const& c : {
             Case { "t", 0x74, false, 17 },
             Case { "T with Shift", 0x54, false, 17 },
             Case { "Escape", 0xff1b, false, 53 },
             Case { "Shift_L", 0xffe1, true, std::nullopt },
             Case { "ISO_Level3_Shift", 0xfe03, true, std::nullopt },
             Case { "Hyper_R", 0xffee, true, std::nullopt },
             Case { "a keysym of no chord key", 0x1000041, false, std::nullopt },
             Case { "no symbol", 0, false, std::nullopt },
         }) {
        for (KeyboardMap const* map : maps) {
            // The first argument stays 38 while the expected codes differ, so a map that went by
            // it instead of the keysym would fail.
            MappedKey key = map->mappedKey(38, c.nativeVirtualKey);
            EXPECT_EQ(key.isModifier, c.isModifier) << c.name;
            EXPECT_EQ(key.keyCode, c.keyCode) << c.name;
        }
    }
}

} // namespace
} // namespace wordloom
