// SPDX-License-Identifier: MIT
#include "platform/tesseract/Bands.h"

#include <gtest/gtest.h>

#include <string>

namespace wordloom {
namespace {

// A picture as a string of rows: '#' a row with ink, '.' a blank one.
std::vector<Band> bandsOf(std::string const& rows, int count, int minimumHeight, int minimumGap)
{
    return horizontalBands(static_cast<int>(rows.size()), count, minimumHeight, minimumGap,
        [&](int row) { return rows[static_cast<std::size_t>(row)] == '.'; });
}

TEST(BandsTest, CutsOnlyThroughTheMiddleOfLongEnoughBlankRuns)
{
    struct Case {
        char const* name;
        std::string rows;
        int count;
        std::vector<Band> expected;
    } const cases[] = {
        { "one band asked for", "##..##..##", 1, { { 0, 10 } } },
        { "two lines, one gap", "####....####", 2, { { 0, 6 }, { 6, 12 } } },
        { "the gap nearest the middle", "##...####...######...##", 2, { { 0, 10 }, { 10, 23 } } },
        { "no blank row: whole", "############", 3, { { 0, 12 } } },
        { "gaps too short to cut", "###..###..###", 2, { { 0, 13 } } },
        { "blank edges are not gaps", "......######......", 2, { { 0, 18 } } },
        { "fewer gaps than bands", "####....####", 4, { { 0, 6 }, { 6, 12 } } },
        { "three bands", "###...###...###...###...###", 3, { { 0, 10 }, { 10, 16 }, { 16, 27 } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(bandsOf(c.rows, c.count, 3, 3), c.expected) << c.name;
}

TEST(BandsTest, NoBandIsLowerThanTheMinimum)
{
    // The only gap leaves 2 rows above it: not worth an engine of its own.
    EXPECT_EQ(bandsOf("##...##########", 2, 4, 3), (std::vector<Band> { { 0, 15 } }));
    EXPECT_TRUE(bandsOf("", 2, 4, 3).empty());
}

} // namespace
} // namespace wordloom
