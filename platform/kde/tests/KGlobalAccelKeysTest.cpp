// SPDX-License-Identifier: MIT
#include "platform/kde/KGlobalAccelKeys.h"

#include "platform/CarbonModifiers.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Checks kdeKeyForChord against a table of chords, each with the service key it must become or
// nothing when there is no such key. The cases cover letters, a digit, punctuation, space, an
// arrow, a function key and an unknown key code, so each branch of the keysym conversion is
// reached. Nothing here needs a running desktop.
TEST(KdeKeyForChord, ChordsBecomeTheServicesKeyCodes)
{
    // The service's modifier bits.
    constexpr int kShift = 0x02000000, kControl = 0x04000000, kAlt = 0x08000000, kMeta = 0x10000000;
    struct Case {
        char const* name;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::optional<int> key;
    };
    using namespace CarbonModifier;
    // Expected keys are a toolkit code OR-ed with modifier bits. F5 is the fifth function key, so
    // it is 0x01000030 + 4 = 0x01000034.
    Case const cases[] {
        // The four defaults: Title Case, palette, capture, paste as plain text.
        { "shift command T", 17, command | shift, kMeta | kShift | 'T' },
        { "control option command T", 17, control | option | command, kControl | kAlt | kMeta | 'T' },
        { "shift command 2", 19, command | shift, kMeta | kShift | '2' },
        { "option shift command V", 9, option | shift | command, kAlt | kShift | kMeta | 'V' },
        { "F5 alone", 96, 0, 0x01000034 },
        { "control left arrow", 123, control, kControl | 0x01000012 },
        { "command space", 49, command, kMeta | ' ' },
        { "option comma", 43, option, kAlt | ',' },
        { "a key code no keyboard has", 0x7f7f, command, std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(kdeKeyForChord(c.keyCode, c.modifiers), c.key) << c.name;
}

} // namespace
} // namespace wordloom
