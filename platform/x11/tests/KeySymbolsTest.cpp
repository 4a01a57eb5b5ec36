// SPDX-License-Identifier: MIT
#include "platform/x11/KeySymbols.h"

#include "settings/KeyboardShortcut.h"

#include <gtest/gtest.h>

#include <set>

namespace wordloom {
namespace {

// Checks the mapping between Mac virtual key codes and X keysyms, and between Carbon and X
// modifier masks. The first test pins known pairs in both directions, and the second walks the
// codes 0 to 127 so that a slip in an entry not named there shows too. The last one checks that
// lock bits do not leak into a chord in either direction.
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
    // A keysym shared by two codes could map back to just one of them, so the second insert fails
    // and names it.
    std::set<std::uint32_t> keysyms;
    for (std::uint32_t code = 0; code < 128; ++code) {
        auto keysym = keysymForKeyCode(code);
        if (!keysym)
            continue;
        EXPECT_TRUE(keysyms.insert(*keysym).second) << "two keys share keysym " << *keysym;
        EXPECT_EQ(keyCodeForKeysym(*keysym), code);
    }
    // A key that has a character must have a keysym too. The reverse is not demanded.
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
    // 0x1900 is 0x1000 + 0x800 + 0x100. The 0x400 added to it is Carbon's CapsLock bit, which must
    // leave nothing in the result.
    EXPECT_EQ(
        xModifiersForCarbonModifiers(0x1900 | 0x400), XModifier::control | XModifier::mod1 | XModifier::mod4);
    // On the way back lock and mod2 are dropped: shift gives 0x200 and mod4 gives 0x100.
    EXPECT_EQ(
        carbonModifiersForXModifiers(XModifier::shift | XModifier::mod4 | XModifier::lock | XModifier::mod2),
        0x300u);
}

} // namespace
} // namespace wordloom
