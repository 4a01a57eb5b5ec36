// SPDX-License-Identifier: MIT
#include "engine/ProtectedSpans.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::defaultTerms;
using testing::noProtections;
using testing::terms;
using testing::u16;
using testing::u8;
using Segment = TextTransformer::Segment;

// Placeholders written readably: "<0>" stands for U+E000 '0' U+E001.
std::string readable(std::u16string_view masked)
{
    // The result is UTF-8, where each mark takes three bytes, so the replaced length comes from
    // the size of the mark and not from a count of one. Searching again from the start ends
    // because the replacement never contains the mark. Angle brackets already in the text are
    // kept, so "<<0>>" reads as a typed "<", placeholder 0 and a typed ">".
    std::string text = u8(masked);
    for (auto [from, to] : { std::pair { "\uE000", "<" }, std::pair { "\uE001", ">" } }) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, std::string_view(from).size(), to);
    }
    return text;
}

// Starts from noProtections() and switches on the one field the member pointer names, so a case
// shows a single detector without the others claiming parts of its input.
TextProtectionOptions only(bool TextProtectionOptions::*field)
{
    TextProtectionOptions options = noProtections();
    options.*field = true;
    return options;
}

TEST(PlaceholderTest, DecimalCounterBetweenPrivateUseMarks)
{
    EXPECT_EQ(placeholder(0),
        u"\uE000"
        u"0"
        u"\uE001");
    // 10000 is the number at which maskProtectedTerms starts counting. It is written without
    // padding or digit grouping, so a placeholder grows with its number.
    EXPECT_EQ(placeholder(10000),
        u"\uE000"
        u"10000"
        u"\uE001");
}

// The input doubles as the expected result of restoring, so a case needs no fourth member. The
// expected mask is written in the form readable() produces.
struct MaskCase {
    const char* input;
    TextProtectionOptions options;
    const char* masked;
};

// The leading :: is needed: inside wordloom, a plain testing would name wordloom::testing, which
// holds the project's own helpers.
class MaskProtectedSpansTest : public ::testing::TestWithParam<MaskCase> { };

// Checks both directions: the masked text has the expected shape, and putting the placeholders
// back gives the input again character for character, including the case and line feeds inside the
// spans.
TEST_P(MaskProtectedSpansTest, MasksAndRestoresExactly)
{
    auto const& [input, options, expectedMask] = GetParam();
    MaskedText masked = maskProtectedSpans(u16(input), options);
    EXPECT_EQ(readable(masked.text), expectedMask);
    EXPECT_EQ(u8(restorePlaceholders(masked.text, masked.placeholders)), input);
}

// Member pointers that only() applies to an options value, kept short so that each case fits on a
// line.
constexpr auto urls = &TextProtectionOptions::preserveURLs;
constexpr auto paths = &TextProtectionOptions::preserveFilePaths;
constexpr auto tags = &TextProtectionOptions::preserveHashtagsAndMentions;

// Detectors run one after another over text that is already partly masked, and numbering continues
// between them: in the mail case the address takes 0 before the mention takes 1. Within one
// detector the numbers fall from left to right, so five paths read <4> to <0>. Sentence
// punctuation after an address stays outside its span. Path prefixes are case-sensitive and need
// no boundary after them, so "/users/x" is left alone while "/Usersx" becomes "<0>x".
INSTANTIATE_TEST_SUITE_P(Detectors, MaskProtectedSpansTest,
    ::testing::Values(
        // The last address of a detector gets the lowest number.
        MaskCase { "see http://a.com and https://b.org/X.", only(urls), "see <1> and <0>" },
        MaskCase { "go to WWW.Example.COM now", only(urls), "go to <0> now" },
        MaskCase { "<https://a.b/c>'quoted' \"x\"", only(urls), "<<0>>'quoted' \"x\"" },
        MaskCase { "awww.example.com", only(urls), "awww.example.com" },
        MaskCase { "mail Ann.B+x@Mail.Example.COM, or @ann", TextProtectionOptions {}, "mail <0>, or <1>" },
        MaskCase { "/Users/anna/Documents/Report.PDF ~/notes.txt C:\\Temp\\a.txt ~ /usr/bin /tmp",
            only(paths), "<4> <3> <2> <1> /usr/bin <0>" },
        MaskCase { "/users/x /Usersx", only(paths), "/users/x <0>x" },
        MaskCase { "#tag @name # no @ no #ünï_2", only(tags), "<2> <1> # no @ no <0>" },
        // The empty pair cannot close a span, so its second backtick opens the next one.
        MaskCase { "`a\nb` and `` and `c`", TextProtectionOptions {}, "<1> and `<0>c`" },
        // A link inside code is taken by the earlier detector; the code span then stays open.
        MaskCase { "`see http://x.io` end", TextProtectionOptions {}, "`see <0> end" },
        MaskCase { "nothing at all", noProtections(), "nothing at all" }));

// Masking half a character would leave the combining mark attached to the placeholder's closing
// mark. The match on "#cafe" is therefore dropped whole and not shortened.
TEST(MaskProtectedSpansTest, SkipsMatchesThatSplitACharacter)
{
    // The tag pattern stops before the combining mark of "e\u0301", inside a character.
    MaskedText masked = maskProtectedSpans(u16("#cafe\u0301 #ok"), only(tags));
    // The tag after the skipped one is still masked, so one rejected match does not stop the
    // detector.
    EXPECT_EQ(readable(masked.text), "#cafe\u0301 <0>");
    // The whole-character form is masked.
    EXPECT_EQ(readable(maskProtectedSpans(u16("#caf\u00e9"), only(tags)).text), "<0>");
}

// The closing mark keeps placeholder(1) from matching inside placeholder(10), although the digits
// of one begin the other. One map entry serves both occurrences of placeholder(1), and an empty
// map returns the text as it was.
TEST(RestorePlaceholdersTest, ReplacesEveryOccurrenceLongestFirst)
{
    PlaceholderMap map { { placeholder(1), u"one" }, { placeholder(10), u"ten" } };
    std::u16string text = placeholder(10) + u" " + placeholder(1) + u" " + placeholder(1);
    EXPECT_EQ(restorePlaceholders(text, map), u"ten one one");
    EXPECT_EQ(restorePlaceholders(u"plain", {}), u"plain");
}

// Turns segments into plain pairs that can be compared with a literal list. The flag is true for a
// protected segment and the text is converted to UTF-8.
std::vector<std::pair<bool, std::string>> described(std::vector<Segment> const& segments)
{
    std::vector<std::pair<bool, std::string>> result;
    for (auto const& segment : segments)
        result.emplace_back(segment.kind == Segment::Kind::protected_, u8(segment.text));
    return result;
}

// The order of termList matters, because it breaks ties between terms of equal length. The text of
// a protected entry is the spelling from the list, not the one found in the input.
struct SegmentCase {
    const char* input;
    std::vector<std::u16string> termList;
    std::vector<std::pair<bool, std::string>> expected; // true marks a protected segment
};

class SegmentsByProtectedTermsTest : public ::testing::TestWithParam<SegmentCase> { };

TEST_P(SegmentsByProtectedTermsTest, CutsAtWholeWordTerms)
{
    auto const& [input, termList, expected] = GetParam();
    EXPECT_EQ(described(segmentsByProtectedTerms(u16(input), termList)), expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, SegmentsByProtectedTermsTest,
    ::testing::Values(SegmentCase { "the usa and us", defaultTerms(),
                          { { false, "the " }, { true, "USA" }, { false, " and " }, { true, "US" } } },
        SegmentCase { "USB BUS", defaultTerms(), { { false, "USB BUS" } } },
        SegmentCase { "U.S.A.", defaultTerms(), { { false, "U.S.A." } } },
        SegmentCase { "u.s. only", defaultTerms(), { { true, "U.S." }, { false, " only" } } },
        SegmentCase { "", defaultTerms(), { { false, "" } } },
        SegmentCase { "no terms", {}, { { false, "no terms" } } },
        SegmentCase { "app store and app", terms({ "App", "App Store" }),
            { { true, "App Store" }, { false, " and " }, { true, "App" } } },
        // Equal length: list order decides.
        SegmentCase { "ab", terms({ "AB", "ab" }), { { true, "AB" } } },
        // Case folding may match a range of another length than the term.
        SegmentCase { "die STRASSE hier", terms({ "Straße" }),
            { { false, "die " }, { true, "Straße" }, { false, " hier" } } },
        SegmentCase { "die straße", terms({ "STRASSE" }), { { false, "die " }, { true, "STRASSE" } } },
        SegmentCase { "x\uE0000\uE001x iphone\uE0001\uE001", terms({ "iPhone", "" }),
            { { false, "x\uE0000\uE001x " }, { true, "iPhone" }, { false, "\uE0001\uE001" } } },
        // A combining mark or a digit next to the term is part of a longer word.
        SegmentCase { "iose\u0301 ios2 ios", terms({ "iOS", "iOSe" }),
            { { false, "iose\u0301 ios2 " }, { true, "iOS" } } },
        SegmentCase { "\U0001F600ios\U0001F600", terms({ "iOS" }),
            { { false, "\U0001F600" }, { true, "iOS" }, { false, "\U0001F600" } } }));

// Terms count upwards from left to right, unlike spans, whose last match gets the lowest number.
// The high start keeps them apart from the span numbers of ordinary texts.
TEST(MaskProtectedTermsTest, NumbersFromTenThousandInTextOrder)
{
    MaskedText masked = maskProtectedTerms(u16("an llc in the usa"), defaultTerms());
    EXPECT_EQ(readable(masked.text), "an <10000> in the <10001>");
    // The map holds the spelling from the term list, so restoring turns "llc" into "LLC" instead
    // of giving back what was typed.
    EXPECT_EQ(masked.placeholders,
        (PlaceholderMap { { placeholder(10000), u"LLC" }, { placeholder(10001), u"USA" } }));
    EXPECT_TRUE(maskProtectedTerms(u"", defaultTerms()).placeholders.empty());
    EXPECT_EQ(maskProtectedTerms(u"usa", {}).text, u"usa");
}

} // namespace
} // namespace wordloom
