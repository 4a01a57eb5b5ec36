// SPDX-License-Identifier: MIT
#include "engine/TextStatistics.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::u16;
using testing::u8;

// Expected values are lines, words and characters, in that order. Lines are breaks plus one, so
// empty text has one line and a trailing break adds another. "\r\n\r\r\n" holds three breaks,
// \r\n, \r and \r\n, hence 4 lines and 3 characters. No-break and em spaces separate words too.
TEST(TextStatisticsTest, CountsLinesWordsAndCharacters)
{
    struct Case {
        const char* text;
        TextStatistics expected;
    };
    for (auto const& [text, expected] : {
             Case { "hello", { 1, 1, 5 } },
             Case { "", { 1, 0, 0 } },
             Case { "a\r\nb", { 2, 2, 3 } },
             Case { "a\rb", { 2, 2, 3 } },
             Case { "a\nb", { 2, 2, 3 } },
             Case { "one two\n", { 2, 2, 8 } },
             Case { "\r\n\r\r\n", { 4, 0, 3 } },
             Case { "  spaced\t out\u00A0here\u2003 ", { 1, 3, 20 } },
             Case { "\U0001F1E9\U0001F1EA e\u0301", { 1, 2, 3 } },
         })
        EXPECT_EQ(TextStatistics(u16(text)), expected) << text;
    // An Indic conjunct is one character, with or without a joiner after its virama.
    EXPECT_EQ(TextStatistics(u"\u0915\u094D\u0937").characters, 1u);
    EXPECT_EQ(TextStatistics(u"\u0915\u094D\u200D\u0937").characters, 1u);
}

// The nouns stay plural even for 1. The three-number constructor sets the counts without any text,
// and large numbers get no digit grouping.
TEST(TextStatisticsTest, SummaryUsesPluralNounsAndMiddleDots)
{
    EXPECT_EQ(u8(TextStatistics(u"hello").summary()), "1 lines \u00B7 1 words \u00B7 5 characters");
    EXPECT_EQ(u8(TextStatistics(12345, 0, 1000000).summary()),
        "12345 lines \u00B7 0 words \u00B7 1000000 characters");
}

} // namespace
} // namespace wordloom
