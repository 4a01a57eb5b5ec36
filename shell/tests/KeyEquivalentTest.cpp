// SPDX-License-Identifier: MIT
#include "shell/KeyEquivalent.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

TEST(KeyEquivalent, DrawsTheModifiersInMenuOrderThenTheKey)
{
    struct Case {
        KeyboardShortcutChord chord;
        char const* key;
        std::uint32_t modifiers;
        char const* shown;
    } const cases[] = {
        { { 17, 0x300 }, "t", 0x300, "Shift+Super+T" },
        { { 17, 0x1900 }, "t", 0x1900, "Ctrl+Alt+Super+T" },
        { { 19, 0x300 }, "2", 0x300, "Shift+Super+2" },
        { { 9, 0xB00 }, "v", 0xB00, "Alt+Shift+Super+V" },
        { { 50, 0x100 }, "`", 0x100, "Super+`" },
        // Caps lock and other bits are not part of a key equivalent.
        { { 0, 0x500 }, "a", 0x100, "Super+A" },
        // Keys without a character show nothing but keep their modifiers.
        { { 122, 0x300 }, "", 0x300, "" },
        { { 49, 0x100 }, "", 0x100, "" },
    };
    for (auto const& c : cases) {
        auto equivalent = KeyEquivalent::fromChord(c.chord);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(equivalent.key, QString::fromUtf8(c.key));
        EXPECT_EQ(equivalent.carbonModifiers, c.modifiers);
        EXPECT_EQ(equivalent.displayText(), QString::fromUtf8(c.shown));
    }
}

} // namespace
} // namespace wordloom
