// SPDX-License-Identifier: MIT
#include "text/UnitScan.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <string>

using namespace wordloom;

namespace {

std::size_t plainFindFirstOf(std::u16string_view text, std::size_t offset, std::u16string_view members)
{
    if (offset >= text.size())
        return std::max(offset, text.size());
    auto const found = text.find_first_of(members, offset);
    return found == std::u16string_view::npos ? text.size() : found;
}

} // namespace

// Every length around the eight-unit blocks, a hit at every place, searched from every start:
// the block step, the mask-to-offset step and the scalar tail all get their turn.
TEST(UnitScanTest, FindsTheFirstMemberAtEveryPlaceAroundTheBlocks)
{
    static constexpr UnitSet<3> set(u"/~:");
    for (std::size_t length = 0; length <= 34; ++length) {
        for (std::size_t hit = 0; hit <= length; ++hit) {
            std::u16string text(length, u'a');
            if (hit < length)
                text[hit] = u"/~:"[hit % 3];
            for (std::size_t start = 0; start <= length + 1; ++start)
                ASSERT_EQ(findFirstOf(text, start, set), plainFindFirstOf(text, start, u"/~:"))
                    << "length " << length << ", hit " << hit << ", start " << start;
        }
    }
}

// Units that differ from a member only in their high byte, or match one byte of it, are not
// members: the compare is of whole units.
TEST(UnitScanTest, ComparesWholeUnitsNotBytes)
{
    static constexpr UnitSet<1> lineFeed(u"\n");
    std::u16string text(20, u'\u0A0A');
    text[17] = u'\n';
    EXPECT_EQ(findFirstOf(text, 0, lineFeed), 17u);
    static constexpr UnitSet<2> placeholders(u"\uE000\uE001");
    std::u16string marks(20, u'\u00E0');
    marks[11] = u'\uE001';
    EXPECT_EQ(findFirstOf(marks, 0, placeholders), 11u);
}

RC_GTEST_PROP(UnitScanTest, AgreesWithTheStandardSearch, (std::u16string text, std::size_t start))
{
    static constexpr UnitSet<4> set(u"\n@#\uE000");
    RC_ASSERT(findFirstOf(text, start % (text.size() + 2), set)
        == plainFindFirstOf(text, start % (text.size() + 2), u"\n@#\uE000"));
}
