// SPDX-License-Identifier: MIT
// The hand-written scanners against ICU's own regular-expression engine and break iterator.

#include "engine/fast/FastPatterns.h"
#include "engine/CharacterClasses.h"
#include "engine/RegexMatches.h"
#include "engine/SpanDetectors.h"
#include "engine/fast/FastText.h"
#include "engine/tests/HostileText.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <functional>

namespace wordloom::fast {
namespace {

using testing::hostileText;

// Pairs one hand-written scan with the pattern and flags that ICU is given for the same job. The
// pattern is only a view, so the characters behind it must outlive the static list in scanners().
struct Scanner {
    char const* name;
    std::u16string_view pattern;
    uint32_t flags;
    std::function<std::vector<Match>(std::u16string_view)> scan;
};

// Gathers what a visitor-style scanner reports into a vector in the order of the calls. The tests
// compare whole vectors, so the order of matches counts as well as their ranges.
std::vector<Match> collect(
    void (*visitAll)(std::u16string_view, MatchVisitor const&), std::u16string_view text)
{
    std::vector<Match> matches;
    visitAll(text, [&](Match match) { matches.push_back(match); });
    return matches;
}

// Built once, on the first call. A detector with a triggered finder is entered twice under one
// name, so a failure message alone doesn't tell the two apart.
std::vector<Scanner> const& scanners()
{
    static std::vector<Scanner> const list = [] {
        std::vector<Scanner> scanners;
        for (SpanDetector const& detector : spanDetectors()) {
            scanners.push_back({ detector.name, detector.pattern, detector.flags, detector.fastFind });
            if (detector.fastFindTriggered)
                scanners.push_back({ detector.name, detector.pattern, detector.flags,
                    [find = detector.fastFindTriggered](
                        std::u16string_view text) { return find(text, SpanTriggers(text)); } });
        }
        // The boundaries reject a run cut short by another word character: "AB1" gives no letter
        // word, and "ABc" gives no shouted one.
        scanners.push_back({ "letter words", uR"(\b[\p{L}]+\b)", 0,
            [](std::u16string_view text) { return collect(forEachLetterWord, text); } });
        scanners.push_back({ "shouted words", uR"(\b[\p{Lu}]{2,}\b)", 0,
            [](std::u16string_view text) { return collect(forEachShoutedWord, text); } });
        return scanners;
    }();
    return list;
}

std::vector<Match> icuMatches(Scanner const& scanner, std::u16string_view text)
{
    // A search that yields no value counts as no matches, so the comparison then holds only if the
    // scanner found nothing either.
    return findAllMatches(scanner.pattern, text, scanner.flags).value_or(std::vector<Match> {});
}

// RC_ASSERT needs a running property around it, so the plain tests below repeat this loop with
// gtest's macros.
void expectSameMatches(std::u16string_view text)
{
    for (Scanner const& scanner : scanners())
        RC_ASSERT(scanner.scan(text) == icuMatches(scanner, text));
}

RC_GTEST_PROP(FastPatterns, findWhatIcuFindsInHostileText, ())
{
    expectSameMatches(*hostileText(60));
}

// Every BMP scalar in the positions where the scanners judge single characters: inside
// and after URLs, in each part of an e-mail address, around words, after a '#'.
TEST(FastPatterns, judgeEveryBmpCharacterAsIcuDoes)
{
    std::vector<std::u16string> templates { u"http://a?b ", u"www.?x ", u"a?@b.cd ", u"a@b?c.de ",
        u"a@b.c?d ", u"a?b ", u"?ab ", u"AB?C ", u"?AB ", u"#? ", u"~/a?b ", u"C:\\?x ", u"x\u0301?y " };
    for (std::u16string const& shape : templates) {
        std::u16string text;
        // All copies of a template go into one text, so each scanner and ICU search it once: "a?b
        // " grows to 63487 copies of four units. Surrogates are skipped because one alone is no
        // scalar.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            // Each '?' is a slot, never a literal; a real question mark gets its turn when c is
            // U+003F.
            for (char16_t unit : shape)
                text.push_back(unit == u'?' ? static_cast<char16_t>(c) : unit);
        }
        for (Scanner const& scanner : scanners())
            ASSERT_EQ(scanner.scan(text), icuMatches(scanner, text)) << scanner.name;
    }
}

TEST(FastPatterns, edgeCasesOfTheSearch)
{
    // The last text holds two capitals outside the BMP, which the sweep above can't reach: the
    // {2,} must count them as two letters, though they take four units.
    for (std::u16string_view text : { u"a@b@c.com", u"x@y.z.ab.c", u"``a`b`", u"`a\nb`", u"https://",
             u"httpS://x wwW.x", u"\uFF9Eab", u"cafe\u0301 ok", u"ABc AB1 A\u00ADBC", u"/Usersfoo ~x ~/",
             u"a.b.c@d.e.fg.h", u"_http://x 1www.y", u"\U0001D400\U0001D401 x" }) {
        for (Scanner const& scanner : scanners())
            EXPECT_EQ(scanner.scan(text), icuMatches(scanner, text)) << scanner.name;
    }
}

RC_GTEST_PROP(GraphemeCursor, walksAndJudgesBoundariesAsIcu, ())
{
    std::u16string text = *hostileText(30);
    std::vector<std::size_t> expected = characterBoundaries(text);
    GraphemeCursor cursor(text);
    std::vector<std::size_t> walked { 0 };
    while (walked.back() < text.size())
        walked.push_back(cursor.next(walked.back()));
    RC_ASSERT(walked == expected);
    // A fresh cursor, so nothing from the walk carries over. It is asked about every offset,
    // including both ends and the middle of surrogate pairs.
    GraphemeCursor judge(text);
    for (std::size_t offset = 0; offset <= text.size(); ++offset)
        RC_ASSERT(judge.isBoundary(offset) == isCharacterBoundary(text, offset));
}

RC_GTEST_PROP(CaseMapping, mapsWholeStringsAsIcu, ())
{
    std::u16string text = *hostileText(20);
    std::u16string upper, lower, capitalized;
    appendUppercased(upper, text);
    appendLowercased(lower, text);
    appendCapitalizedWord(capitalized, text);
    // The UTF-16 results are checked first because the UTF-8 comparisons below take them as their
    // expectation.
    RC_ASSERT(upper == uppercased(text));
    RC_ASSERT(lower == lowercased(text));
    RC_ASSERT(capitalized == TextTransformer::capitalizedWord(text));
    // Straight into UTF-8, after the first half of a pair the text may complete: a piece
    // taken back for its final sigma must give that half back too.
    std::u16string const lead = *rc::gen::element<std::u16string>(u"", u"\xD83D", u"x");
    Utf8Builder upper8(0);
    Utf8Builder lower8(0);
    upper8.append(std::u16string_view(lead));
    lower8.append(std::u16string_view(lead));
    appendUppercased(upper8, text);
    appendLowercased(lower8, text);
    // The lead is joined before encoding: U+D83D and a text starting with U+DC4D must come out as
    // the single scalar U+1F44D. The mapping itself saw only the text, so an "x" in front must not
    // turn a lone 'Σ' into a final sigma.
    RC_ASSERT(upper8.take() == utf8FromUtf16(lead + upper));
    RC_ASSERT(lower8.take() == utf8FromUtf16(lead + lower));
}

} // namespace
} // namespace wordloom::fast
