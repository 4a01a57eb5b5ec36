// SPDX-License-Identifier: MIT
#include "engine/TitleCase.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::terms;
using testing::transformed;
using testing::u16;
using testing::u8;

// Checks Title Case at three levels: whole texts, single lines and single segments. The table rows
// pass through one parameterized test, which transforms each input with its row's terms and
// compares the whole result. The tests after them call the line and segment functions directly, to
// fix how word positions are counted, and compare the small-word set as a whole.
struct TitleCase {
    const char* input;
    const char* expected;
    // A row that leaves this out runs without protected terms.
    std::vector<std::u16string> termList {};
};

class TitleCasedTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(TitleCasedTest, MatchesExpected)
{
    auto const& [input, expected, termList] = GetParam();
    EXPECT_EQ(transformed(input, TextTransformKind::titleCase, termList), expected);
}

// The first and the last word are raised even when small: in "what are you up to" the fourth word
// "up" stays small and the fifth, "to", is raised. A colon starts no new count, so "a" after it
// stays small. A letter after a digit is raised, one after an apostrophe is not.
INSTANTIATE_TEST_SUITE_P(Words, TitleCasedTest,
    ::testing::Values(TitleCase { "", "" }, TitleCase { "the lord of the rings", "The Lord of the Rings" },
        TitleCase { "a tale of two cities", "A Tale of Two Cities" },
        TitleCase { "what are you up to", "What Are You up To" },
        TitleCase { "THE END OF THE WORLD", "The End of the World" },
        TitleCase { "war and peace: a novel", "War and Peace: a Novel" },
        TitleCase { "well-known O'NEIL don't", "Well-known O'neil Don't" },
        TitleCase { "iPhone McDonald", "Iphone Mcdonald" }, TitleCase { "2nd (the) end", "2Nd (the) End" },
        TitleCase { "(the) end", "(The) End" }, TitleCase { "... -- 42", "... -- 42" },
        TitleCase { "to be or not to be", "To Be or Not to Be" }));

// A lone \n starts a new count, so "of" on its own line is both first and last and is raised.
// "\r\n" does not: "and" is then the fifth of six words and stays small.
INSTANTIATE_TEST_SUITE_P(LinesAndSpacing, TitleCasedTest,
    ::testing::Values(TitleCase { "one\nof\nthe", "One\nOf\nThe" },
        TitleCase { "from here to there\r\nand back", "From Here to There\r\nand Back" },
        TitleCase { "  the  end\tof  it  ", "  The  End\tof  It  " }, TitleCase { "the end\n", "The End\n" },
        TitleCase { "\n\nthe end\n\n", "\n\nThe End\n\n" }, TitleCase { "   \n\t", "   \n\t" }));

// Text after a term is cased apart from it, so the "s" in "iPhone's" has no letter before it and
// is raised, unlike the "t" in "don't".
INSTANTIATE_TEST_SUITE_P(TermsAndSpans, TitleCasedTest,
    ::testing::Values(TitleCase { "the iphone case", "The iPhone Case", terms({ "iPhone" }) },
        TitleCase { "the iphone's case", "The iPhone'S Case", terms({ "iPhone" }) },
        TitleCase { "of the app store", "Of the App Store", terms({ "App Store" }) },
        TitleCase { "https://example.com/A_Path", "https://example.com/A_Path" },
        TitleCase { "read the `code of` docs", "Read the `code of` Docs" }));

TEST(TitleCaseTest, SmallWordRuleUsesLineIndexAcrossSegments)
{
    // 'of' is the third of four words once the term before it counts as one.
    EXPECT_EQ(u8(titleCasedLine(u16("app store of it"), terms({ "App Store" }))), "App Store of It");
    // Counting starts at 1 of 3 words: "of" is in the middle and stays small, "the" at index 2 is
    // last.
    EXPECT_EQ(u8(titleCasedSegment(u16(" of the "), 1, 3)), " of The ");
    // An escape takes four hex digits, so this is U+E000, the digit 0 and U+E001. A word holding
    // them is left alone, even as the first.
    EXPECT_EQ(u8(titleCasedSegment(u16("x\uE0000\uE001y z"), 0, 2)), "x\uE0000\uE001y Z");
}

TEST(SmallWordsTest, HoldsExactlyTheTwentyThreeWords)
{
    std::unordered_set<std::u16string> const expected { u"a", u"an", u"and", u"as", u"at", u"but", u"by",
        u"for", u"from", u"in", u"into", u"nor", u"of", u"on", u"or", u"per", u"so", u"the", u"to", u"up",
        u"via", u"with", u"yet" };
    EXPECT_EQ(smallWords(), expected);
    // The lookup knows lowercase forms only, so a word has to be lowercased before it is asked
    // about.
    EXPECT_FALSE(isSmallWord(u"The"));
}

} // namespace
} // namespace wordloom
