// SPDX-License-Identifier: MIT
#include "clipboard/LineTools.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/utf16.h>

#include "engine/tests/HostileText.h"
#include "text/IcuText.h"
#include "text/LocalizedOrder.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>

namespace wordloom {
namespace {

// Checks the line tools against small tables of cases and, for random text, against plain
// reference versions. The tools have several routes: over UTF-16 text, over UTF-8 bytes handed
// piece by piece to a sink, and with the work divided into a given number of parts. The routes
// must agree, so many tests run one tool twice and compare the results. Sorting is compared with a
// stable sort by an ICU collator, and removal of duplicates with a set of normalised lines. The
// matching tests also check that the routes give up at the same limits.
std::u16string numbered(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += u"x\n";
    return text;
}

// The tools read the process's default locale; a test that changes it puts it back.
class DefaultLocale {
public:
    // The old locale is saved in the initialiser list, before the body replaces the default. As
    // the default belongs to the whole process, nested objects of this class must end in reverse
    // order, as locals do.
    explicit DefaultLocale(char const* name)
        : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~DefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

private:
    icu::Locale m_saved;
};

// Text made of the characters the tools treat specially, so random cases hit them often.
rc::Gen<std::u16string> trickyText()
{
    return testing::hostileText(testing::Pieces::lineUnits);
}

// Lines made of the pieces, any number of each in any order.
rc::Gen<std::vector<std::u16string>> linesOfPieces(std::vector<std::u16string> const& pieces)
{
    auto line = rc::gen::map(rc::gen::container<std::vector<std::u16string>>(rc::gen::elementOf(pieces)),
        [](std::vector<std::u16string> const& parts) {
            std::u16string joined;
            for (auto const& part : parts)
                joined += part;
            return joined;
        });
    return rc::gen::container<std::vector<std::u16string>>(line);
}

// Lines built from pieces that collate alike, normalise alike, or share long key prefixes, so
// that ties, canonical equivalents and long keys come up in most cases.
rc::Gen<std::vector<std::u16string>> collidingLines()
{
    static std::vector<std::u16string> const pieces { u"a", u"A", u"B", u"1", u"2", u"10", u"\u00E9",
        u"e\u0301", u"E\u0301", u"\u1E0B\u0323", u"\u1E0D\u0307", u"\u00DF", u"ss", u" ", u"\r", u"\u3000",
        u"a-long-shared-prefix-of-many-key-bytes-", u"A-LONG-SHARED-PREFIX-OF-MANY-KEY-BYTES-" };
    return linesOfPieces(pieces);
}

// Puts a line feed between lines and, if asked, after the last: a and b give a, LF, b, LF. An
// empty list gives the empty text even when a trailing line feed is asked for.
std::u16string textOf(std::vector<std::u16string> const& lines, bool trailingNewline)
{
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? u"\n" : u"") + lines[i];
    if (trailingNewline && !lines.empty())
        text += u"\n";
    return text;
}

} // namespace

TEST(LineModel, SplitsAtLineFeedsOnly)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string_view> lines;
        bool trailingNewline;
    };
    // The empty text is one empty line, not none, and a final line feed ends its line instead of
    // starting another: a followed by two line feeds is the lines a and empty, with the flag set.
    // CR and U+2028 are ordinary characters of their line.
    std::vector<Case> const cases {
        { u"", { u"" }, false },
        { u"\n", { u"" }, true },
        { u"a", { u"a" }, false },
        { u"a\n", { u"a" }, true },
        { u"a\n\n", { u"a", u"" }, true },
        { u"\na", { u"", u"a" }, false },
        { u"a\r\nb\r\n", { u"a\r", u"b\r" }, true },
        { u"a\rb\u2028c", { u"a\rb\u2028c" }, false },
    };
    for (auto const& c : cases) {
        LineSplit split = splitLines(c.text);
        EXPECT_EQ(split.lines, c.lines) << "text of length " << c.text.size();
        EXPECT_EQ(split.trailingNewline, c.trailingNewline) << "text of length " << c.text.size();
    }
}

TEST(LineModel, JoinWithoutLines)
{
    // splitLines gives a line even for the empty text, but a tool can drop all of them. The flag
    // alone then decides between a lone line feed and nothing.
    EXPECT_EQ(joinLines({}, true), u"\n");
    EXPECT_EQ(joinLines({}, false), u"");
}

RC_GTEST_PROP(LineModel, JoiningTheSplitGivesTheTextBack, ())
{
    auto text = *trickyText();
    LineSplit split = splitLines(text);
    RC_ASSERT(joinLines(split.lines, split.trailingNewline) == text);
}

TEST(TrailingNewline, KeptByLineToolsThatKeepIt)
{
    std::vector<std::pair<char const*, std::function<std::u16string(std::u16string_view)>>> const tools {
        { "sort", sortedLines },
        { "deduplicate", deduplicatedLines },
        { "remove empty", nonEmptyLines },
        { "number", [](auto text) { return numberedLines(text, NumberingStyle::decimalPeriod); } },
        { "bullet", bulletedLines },
    };
    // With a final line feed in the input, the output must be the other output plus one line feed,
    // not two. A lone line feed comes back as it is: numbering and bullets skip the blank line,
    // and removing that line still leaves the trailing line feed.
    for (auto const& [name, tool] : tools) {
        auto withNewline = tool(u"b\na\n");
        auto without = tool(u"b\na");
        EXPECT_EQ(withNewline.back(), u'\n') << name;
        EXPECT_NE(withNewline.substr(withNewline.size() - 2), u"\n\n") << name;
        EXPECT_NE(without.back(), u'\n') << name;
        EXPECT_EQ(withNewline, without + u"\n") << name;
        EXPECT_EQ(tool(u"\n"), u"\n") << name;
    }
}

TEST(TrailingNewline, NeverEndsTheOutputOfFilteringTools)
{
    auto pattern = LinePattern::compile(u"a");
    ASSERT_TRUE(pattern);
    // Joining and the two filters put separators just between the lines they keep, so the input's
    // final line feed is not carried over. fixedWhitespace loses it by trimming the end of the
    // text.
    EXPECT_EQ(joinedLines(u"a\nb\n", u","), u"a,b");
    EXPECT_EQ(linesMatching(u"a\nba\n", *pattern).text, u"a\nba");
    EXPECT_EQ(linesContaining(u"a\nba\n", u"a"), u"a\nba");
    EXPECT_EQ(fixedWhitespace(u"a\n\n"), u"a");
}

TEST(SortedLines, FinderLikeOrder)
{
    struct Case {
        std::u16string text;
        std::u16string sorted;
    };
    // Digit runs compare as numbers, so file2 comes before file10. Case is ignored, so B and b
    // keep the order they came in, while the accented e sorts after the plain one and before f.
    std::vector<Case> const cases {
        { u"file10\nFile2\nfile1", u"file1\nFile2\nfile10" },
        { u"b\nB\na\nA", u"a\nA\nb\nB" }, // equal under case: input order kept
        { u"B\nb\nA\na", u"A\na\nB\nb" },
        { u"f\n\u00E9\ne\n", u"e\n\u00E9\nf\n" },
        { u"b\n\na", u"\na\nb" }, // a blank line sorts like any other
        { u"x 100\nx 20\nx 3", u"x 3\nx 20\nx 100" },
        { u"b\r\na\r\n", u"a\r\nb\r\n" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(sortedLines(c.text), c.sorted);
}

TEST(SortedLines, CAndPosixLocalesStillIgnoreCase)
{
    // A POSIX locale's own collation would put capitals before small letters, giving A, B, a, b.
    // The expected order ignores case and leaves A before a and b before B, as in the input.
    DefaultLocale posix("en_US_POSIX");
    EXPECT_EQ(sortedLines(u"b\nA\na\nB"), u"A\na\nb\nB");
}

TEST(SortedLines, ManyEqualKeysStayStable)
{
    // Case is the one difference among these 500 lines, so they compare equal and only a stable
    // sort keeps them alternating. zz goes in first and must come out last, which shows that a
    // sort took place.
    std::u16string text;
    std::u16string expected;
    for (int i = 0; i < 500; ++i)
        text += (i % 2 ? u"Same\n" : u"same\n");
    for (int i = 0; i < 500; ++i)
        expected += (i % 2 ? u"Same\n" : u"same\n");
    EXPECT_EQ(sortedLines(u"zz\n" + text), expected + u"zz\n");
}

TEST(LocalizedStandardOrder, DigitRunsByValueCaseIgnoredTiesByPosition)
{
    // The result lists positions in the input, not ranks: the empty term at 4 comes first, then
    // LLC at 3. term2 and Term2 are equal and stay in the order 1, 2, and Term10 at 0 ends the
    // list because 10 exceeds 2.
    std::vector<std::u16string> const terms { u"Term10", u"term2", u"Term2", u"LLC", u"" };
    EXPECT_EQ(localizedStandardOrder(terms), (std::vector<std::size_t> { 4, 3, 1, 2, 0 }));
    EXPECT_TRUE(localizedStandardOrder({}).empty());
}

// The terms editor and Sort Lines must agree: a list shown in one order and sorted in another
// would look broken.
RC_GTEST_PROP(LocalizedStandardOrder, MatchesSortLines, ())
{
    std::vector<std::u16string> const pieces
        = *rc::gen::container<std::vector<std::u16string>>(rc::gen::container<std::u16string>(
            rc::gen::element(u'a', u'B', u'1', u'0', u'2', u' ', u'\u00E9', u'E')));
    // An empty last line would read as a trailing line feed.
    bool const endsWithText = pieces.empty() || !pieces.back().empty();
    // For example, a and an empty piece would join to a and a line feed, which splits back into
    // one line, so the two orders could no longer be compared.
    RC_PRE(endsWithText);
    auto joined = [&](std::vector<std::size_t> const& order) {
        std::u16string text;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0)
                text += u'\n';
            text += pieces[order[i]];
        }
        return text;
    };
    std::vector<std::size_t> given(pieces.size());
    for (std::size_t i = 0; i < given.size(); ++i)
        given[i] = i;
    RC_ASSERT(sortedLines(joined(given)) == joined(localizedStandardOrder(pieces)));
}

// The plain definition of Sort Lines: a stable sort of the lines with the comparison of a
// collator set up as the tool's is. The tool sorts by collation keys with a packed prefix, in
// runs on threads merged in segments.
std::u16string stableSortWithTheCollator(std::u16string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // A POSIX variant is swapped for the root locale, whose order is alphabetical rather than by
    // code point.
    icu::Locale locale = std::strcmp(icu::Locale::getDefault().getVariant(), "POSIX") == 0
        ? icu::Locale::getRoot()
        : icu::Locale::getDefault();
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // Secondary strength sees letters and accents but not case: e differs from its accented form,
    // while a and A compare equal and are left to the stable sort.
    collator->setStrength(icu::Collator::SECONDARY);
    EXPECT_TRUE(U_SUCCESS(status));
    LineSplit split = splitLines(text);
    std::vector<std::u16string_view> expected = split.lines;
    std::stable_sort(expected.begin(), expected.end(), [&](std::u16string_view a, std::u16string_view b) {
        // ICU functions do nothing when handed a status that already holds an error, so each
        // comparison starts with a fresh one.
        UErrorCode compared = U_ZERO_ERROR;
        return collator->compare(icutext::aliasOf(a), icutext::aliasOf(b), compared) == UCOL_LESS;
    });
    return joinLines(expected, split.trailingNewline);
}

// The filter's route: the UTF-8 bytes sorted as they are.
std::optional<std::string> sortedUtf8(std::string_view text, std::size_t parts)
{
    // The optional is empty when the bytes are not valid UTF-8, and this is passed on so that
    // tests can check the refusal itself.
    auto sorted = SortedUtf8Lines::sortInParts(text, parts);
    if (!sorted)
        return std::nullopt;
    std::string result;
    sorted->write([&result](std::string_view bytes) {
        result.append(bytes);
        return true;
    });
    return result;
}

RC_GTEST_PROP(SortedLines, EqualsAStableSortWithTheCollator, ())
{
    auto lines = *collidingLines();
    bool trailingNewline = *rc::gen::arbitrary<bool>();
    auto text = textOf(lines, trailingNewline);
    RC_ASSERT(sortedLines(text) == stableSortWithTheCollator(text));
}

// However the lines are shared out among threads, runs and segments, the order is the same.
RC_GTEST_PROP(SortedLines, SharingTheWorkOutChangesNothing, ())
{
    auto lines = *collidingLines();
    auto text = textOf(lines, *rc::gen::arbitrary<bool>());
    // The range excludes its upper end, so there are 1 to 9 parts, and there can be more parts
    // than lines.
    auto parts = *rc::gen::inRange<std::size_t>(1, 10);
    auto expected = stableSortWithTheCollator(text);
    RC_ASSERT(detail::sortedLinesInParts(text, parts) == expected);
    RC_ASSERT(sortedUtf8(utf8FromUtf16(text), parts) == utf8FromUtf16(expected));
}

// Lines where a shortcut over ASCII, UTF-8 or key prefixes would go wrong, each through every
// route: the text as UTF-16 and as UTF-8, in one part and in several.
TEST(SortedLines, EveryRouteGivesTheCollatorsOrder)
{
    // Two lines of 300,000 letters and one with a y added share all of this prefix, so a
    // comparison that stops early would take them for equal.
    std::u16string const longLine(300000, u'x');
    std::vector<std::u16string> const texts {
        u"b\n\u00E9\na\nE\ne\u0301\nz\n\u00C9", // ASCII among accented letters
        u"\u00E9\ne\u0301\nE\u0301\n\u00C9", // equal under the collator, different units
        u"a-b\nab\na b\na_b\na.b\nAB\na\u00A0b", // punctuation and spaces against letters
        u"x10\nx9\nx09\nx010\nx1.5\nx1,5\nx-1\nx\u0661\u0660", // digit runs, zeros, other digits
        u"Zebra\nzebra\napple\nApple\n_apple\n1apple", // case, and what comes before letters
        u"\n\nb\n\na\n", // empty lines
        u"b\r\na\r\na\nb\r", // a CR stays with its line
        longLine + u"y\n" + longLine + u"\nx\n" + longLine, // keys longer than a block, shared prefixes
        u"\U0001F44D\n\u6771\u4EAC\n\u0416\na\U0001F44D", // beyond the Latin script and the BMP
        u"same prefix of key bytes 2\nSAME PREFIX OF KEY BYTES 10\nsame prefix of key bytes 2 ",
        u"",
        u"\n",
    };
    for (auto const& text : texts) {
        auto expected = stableSortWithTheCollator(text);
        EXPECT_EQ(sortedLines(text), expected);
        // One part is the undivided sort, and 8 exceeds the number of lines in some texts, so that
        // a part can be left without a line.
        for (std::size_t parts : { 1, 2, 3, 8 }) {
            EXPECT_EQ(detail::sortedLinesInParts(text, parts), expected) << parts << " parts";
            EXPECT_EQ(sortedUtf8(utf8FromUtf16(text), parts), utf8FromUtf16(expected)) << parts << " parts";
        }
    }
}

// Large enough to be shared out among threads and merged in many segments by itself.
TEST(SortedLines, LargeTextOnThreadsGivesTheCollatorsOrder)
{
    std::u16string const words[]
        = { u"alpha", u"Beta", u"gamma", u"\u00E9t\u00E9", u"ETE", u"Item", u"item" };
    std::u16string text;
    // A fixed seed makes each run sort the same text. The unsigned arithmetic wraps, which is
    // defined, and the lowest bits are shifted away because they repeat with short periods in such
    // a generator.
    std::uint32_t seed = 7;
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1103515245 + 12345;
        // 300 numbers and 7 words give at most 2,100 different lines, so the 60,000 lines hold
        // many repeats, and Item and item add ties between lines that are spelled differently.
        auto number = std::to_string((seed >> 8) % 300);
        text += words[(seed >> 20) % 7] + u" " + std::u16string(number.begin(), number.end()) + u"\n";
    }
    // Compared whole: a report of the differences between texts this large would be too large.
    auto expected = stableSortWithTheCollator(text);
    EXPECT_TRUE(sortedLines(text) == expected);
    auto const utf8 = utf8FromUtf16(text);
    auto sorted = SortedUtf8Lines::sort(utf8);
    ASSERT_TRUE(sorted);
    std::string bytes;
    sorted->write([&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    auto expectedBytes = utf8FromUtf16(expected);
    EXPECT_TRUE(bytes == expectedBytes) << bytes.size() << " bytes, not " << expectedBytes.size();
}

// The filter refuses the same bytes that the conversion to UTF-16 refuses, wherever they are.
TEST(SortedUtf8Lines, RefusesWhatIsNotUtf8)
{
    // The last text states its length, 5, because a plain literal would end at the NUL byte.
    std::vector<std::string> const texts {
        "b\na\xFF",
        "a\n\xC0\x80", // overlong
        "a\n\xE2\x82", // cut short
        "a\n\xE2\x82\nb", // cut short by a line feed
        "\xED\xA0\x80\na", // a surrogate
        "a\n\xF4\x90\x80\x80", // beyond U+10FFFF
        "\x80\na", // a continuation byte on its own
        "a\n\xF0\x9F\x91\x8D\n\xC3\xA9", // well-formed
        std::string("a\n\0\nb", 5), // NUL is a character like any other
    };
    for (auto const& text : texts) {
        for (std::size_t parts : { 1, 3 }) {
            auto sorted = sortedUtf8(text, parts);
            auto units = utf16FromUtf8(text);
            // The verdict comes from utf16FromUtf8 rather than from the table, so both must accept
            // and refuse the same texts, whether the bytes are sorted in one part or in three.
            EXPECT_EQ(sorted.has_value(), units.has_value()) << parts << " parts";
            if (sorted && units) {
                EXPECT_EQ(*sorted, utf8FromUtf16(sortedLines(*units)));
            }
        }
    }
}

TEST(SortedUtf8Lines, StopsWhenTheSinkWantsNoMore)
{
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "line " + std::to_string(i % 977) + "\n";
    auto sorted = SortedUtf8Lines::sortInParts(text, 4);
    ASSERT_TRUE(sorted);
    int pieces = 0;
    // True for the first piece and false for the second. The output must be long enough to need
    // two pieces, and a call after the refusal would raise the count to 3.
    sorted->write([&pieces](std::string_view) { return ++pieces < 2; });
    EXPECT_EQ(pieces, 2);
}

// The plain definition of Remove Duplicates: the first line of each set of canonically
// equivalent lines, in order. The tool hashes lines, normalising only those that need it.
RC_GTEST_PROP(DeduplicatedLines, KeepsTheFirstOfEachCanonicalEquivalenceSet, ())
{
    auto lines = *collidingLines();
    bool trailingNewline = *rc::gen::arbitrary<bool>();
    auto text = textOf(lines, trailingNewline);

    UErrorCode status = U_ZERO_ERROR;
    // Two texts are canonically equivalent exactly when their NFD forms are the same, so a set of
    // NFD forms finds the repeats. What is kept is the line as written, not its normalised form.
    icu::Normalizer2 const* nfd = icu::Normalizer2::getNFDInstance(status);
    RC_ASSERT(U_SUCCESS(status));
    LineSplit split = splitLines(text);
    std::set<std::u16string> seen;
    std::vector<std::u16string_view> expected;
    for (auto line : split.lines) {
        // insert reports true just for a form not seen before, so the first line of each set wins.
        if (seen.insert(icutext::toU16(nfd->normalize(icutext::aliasOf(line), status))).second)
            expected.push_back(line);
    }
    RC_ASSERT(deduplicatedLines(text) == joinLines(expected, split.trailingNewline));
}

TEST(DeduplicatedLines, KeepsFirstOfEachLine)
{
    struct Case {
        std::u16string text;
        std::u16string kept;
    };
    // Case, spaces and a final CR all make lines different here, unlike in Sort Lines, which
    // ignores case. Thus a with CR, a, and a with CR keep the first two lines.
    std::vector<Case> const cases {
        { u"a\nA\na", u"a\nA" }, { u"\u00E9\ne\u0301\nE\u0301", u"\u00E9\nE\u0301" }, // canonically equal
        { u"\n\n \n", u"\n \n" }, // one empty line survives; a space differs
        { u"a\r\na\na\r\n", u"a\r\na\n" }, { u"a \na\na ", u"a \na" },
        { u"\u1E0B\u0323\n\u1E0D\u0307", u"\u1E0B\u0323" }, // marks in another order
    };
    for (auto const& c : cases)
        EXPECT_EQ(deduplicatedLines(c.text), c.kept);
}

TEST(NonEmptyLines, DropsOnlyBlankLines)
{
    // The line that holds just a CR is kept, since CR does not count as blank here, while tabs and
    // U+3000 do. Kept lines are not trimmed.
    EXPECT_EQ(nonEmptyLines(u"a\n\n \t\n\r\n\u3000\n  b \n"), u"a\n\r\n  b \n");
    EXPECT_EQ(nonEmptyLines(u"\n \n"), u"\n");
}

TEST(NumberedLines, Markers)
{
    struct Case {
        NumberingStyle style;
        std::u16string text;
        std::u16string numbered;
    };
    // Blank lines stay as they are without a marker but still use up a number, so a, blank, b are
    // numbered 1 and 3. Spaces around a numbered line are dropped, except those in front of a
    // final CR, which is not trimmed and shields them.
    std::vector<Case> const cases {
        { NumberingStyle::decimalPeriod, u"a\n\n  b", u"1. a\n\n3. b" },
        { NumberingStyle::decimalPeriod, u"a\n \t\nb\n", u"1. a\n \t\n3. b\n" },
        { NumberingStyle::zeroPaddedPeriod, u"a\nb\nc", u"01. a\n02. b\n03. c" },
        { NumberingStyle::decimalParenthesis, u" a \r\nb", u"1) a \r\n2) b" },
        { NumberingStyle::decimalParenthesis, u"\u3000a\u00A0", u"1) a" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(numberedLines(c.text, c.style), c.numbered);
}

TEST(NumberedLines, WideNumbersOutgrowThePadding)
{
    // Padding goes to two digits and no further: 09 is followed by 10, and the last line is 120
    // with no zero in front. That line is 7 units long with its line feed, hence the substr.
    auto text = numberedLines(numbered(120), NumberingStyle::zeroPaddedPeriod);
    EXPECT_EQ(text.substr(0, 4), u"01. ");
    EXPECT_NE(text.find(u"\n09. x\n10. x\n"), std::u16string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), u"120. x\n");
}

TEST(NumberedLines, EveryMarkerIsItsNumberFormatted)
{
    // Past every carry into a new digit up to 10000, in both encodings.
    constexpr int count = 10001;
    for (NumberingStyle style : allNumberingStyles) {
        std::string expected;
        for (int n = 1; n <= count; ++n) {
            char marker[16];
            std::snprintf(marker, sizeof marker, style == NumberingStyle::zeroPaddedPeriod ? "%02d." : "%d%c",
                n, style == NumberingStyle::decimalParenthesis ? ')' : '.');
            expected += std::string(marker) + " x\n";
        }
        std::u16string const text = numbered(count);
        EXPECT_EQ(utf8FromUtf16(numberedLines(text, style)), expected);
        std::string streamedText;
        streamNumberedLines(utf8FromUtf16(text), style, [&](std::string_view piece) {
            streamedText += piece;
            return true;
        });
        EXPECT_EQ(streamedText, expected);
    }
}

TEST(BulletedLines, Cases)
{
    struct Case {
        std::u16string text;
        std::u16string bulleted;
    };
    // A line that begins with a bullet after optional spaces is left wholly alone, indentation
    // included, even when no space follows the bullet. A hyphen does not count as one, so that
    // line gets a bullet in front.
    std::vector<Case> const cases {
        { u"a\n  b  \n\n \n", u"\u2022 a\n\u2022 b\n\n \n" },
        { u"  \u2022 x", u"  \u2022 x" },
        { u"\u2022x", u"\u2022x" },
        { u"- x\r\n", u"\u2022 - x\r\n" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(bulletedLines(c.text), c.bulleted);
}

RC_GTEST_PROP(BulletedLines, TwiceIsOnce, ())
{
    auto text = *trickyText();
    auto once = bulletedLines(text);
    RC_ASSERT(bulletedLines(once) == once);
}

TEST(JoinedLines, DropsBlankLinesKeepsTheRestUntrimmed)
{
    // Blank lines are dropped but the others are not trimmed, so b keeps its CR. The separator
    // goes just between kept lines, and a text of blank lines gives the empty text.
    EXPECT_EQ(joinedLines(u"a\n\nb", u", "), u"a, b");
    EXPECT_EQ(joinedLines(u" a \n \nb\r\n", u"|"), u" a |b\r");
    EXPECT_EQ(joinedLines(u"\n \n\t", u","), u"");
    EXPECT_EQ(joinedLines(u"a\nb", u""), u"ab");
}

TEST(SplitText, CutsTheWholeTextAtEveryDelimiter)
{
    struct Case {
        std::u16string text;
        std::u16string delimiter;
        std::u16string split;
    };
    // Matches are taken from left to right without overlap, so of the three bars in a row the
    // first two cut and the third stays with c. Each piece loses its outer spaces but not its line
    // feeds, even if there was nothing to cut.
    std::vector<Case> const cases {
        { u"a, b,,c", u",", u"a\nb\n\nc" },
        { u",a,", u",", u"\na\n" },
        { u"a,\nb", u",", u"a\n\nb" }, // the LF already there stays in its piece
        { u"a\t b\tc", u"\t", u"a\nb\nc" },
        { u"a, b, c", u", ", u"a\nb\nc" },
        { u"a||b|||c", u"||", u"a\nb\n|c" },
        { u"no delimiter ", u";", u"no delimiter" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(splitText(c.text, c.delimiter), c.split);
    // An empty delimiter would match everywhere, so it is refused with an empty optional, not
    // treated as a text without matches.
    EXPECT_EQ(splitText(u"a,b", u""), std::nullopt);
}

TEST(LinesMatching, TestsEachLineOnItsOwn)
{
    struct Case {
        std::u16string pattern;
        std::u16string text;
        std::optional<std::u16string> kept;
    };
    // The dollar matches before a CR that ends the line, so c$ keeps abc with its CR. When no line
    // matches, the result is an empty optional, which is not the same as an empty text.
    std::vector<Case> const cases {
        { u"^\\d+", u"12 a\nb 3\n4\n", u"12 a\n4" },
        { u"c$", u"abc\r\nx\nc d", u"abc\r" },
        { u"A", u"a\nA", u"A" }, // case-sensitive
        { u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", u"no one\nhere @", std::nullopt },
        { u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", u"mail a.b@example.org\nx",
            u"mail a.b@example.org" },
        { u"\\S", u"a\n \n\t\nb", u"a\nb" },
        { u"(?<=a)b", u"ab\nb", u"ab" },
    };
    for (auto const& c : cases) {
        auto pattern = LinePattern::compile(c.pattern);
        ASSERT_TRUE(pattern);
        auto result = linesMatching(c.text, *pattern);
        EXPECT_FALSE(result.gaveUp);
        EXPECT_EQ(result.text, c.kept);
    }
}

TEST(LinesMatching, InvalidPatternsDoNotCompile)
{
    for (auto pattern : { u"[", u"(a", u"a{2,1}", u"*" })
        EXPECT_FALSE(LinePattern::compile(pattern));
}

TEST(LinesMatching, RunawayPatternGivesUp)
{
    auto pattern = LinePattern::compile(u"(a+)+$");
    ASSERT_TRUE(pattern);
    // The line aa matches before the runaway line is reached, but giving up discards it: a partial
    // selection is not returned.
    std::u16string text = u"aa\n" + std::u16string(40, u'a') + u"b\n";
    auto result = linesMatching(text, *pattern);
    EXPECT_TRUE(result.gaveUp);
    EXPECT_EQ(result.text, std::nullopt);
}

TEST(LinesMatching, LimitsPerLineAndForTheWholeText)
{
    auto pattern = LinePattern::compile(u"(a+)+$");
    ASSERT_TRUE(pattern);
    // Sixteen letters can be divided in 2^15 = 32,768 ways, so this line costs noticeable time and
    // yet ends by itself, unlike the 40 letters above.
    std::u16string const slowLine = std::u16string(16, u'a') + u"b\n";
    std::u16string slowLines;
    for (int i = 0; i < 20; ++i)
        slowLines += slowLine;
    struct Case {
        std::u16string text;
        MatchLimits limits;
        bool gaveUp;
    };
    // The first limit applies to one line, the second to the text as a whole. The third case shows
    // the difference: one slow line fits within 1,000 units, while twenty of them together exceed
    // 100.
    std::vector<Case> const cases {
        { slowLine, { 1000, 1000 }, false },
        { slowLine, { 1, 1000 }, true },
        { slowLines, { 1000, 100 }, true },
        { slowLines + u"aaa", { 1000, 100000 }, false },
    };
    for (auto const& c : cases) {
        auto result = linesMatching(c.text, *pattern, c.limits);
        EXPECT_EQ(result.gaveUp, c.gaveUp) << c.text.size() << " " << c.limits.timeUnitsPerLine;
        if (!c.gaveUp) {
            // Of the lines used here, aaa alone matches. A text that ends in a contains it; the
            // others end in a line feed and match nothing.
            EXPECT_EQ(
                result.text, c.text.back() == u'a' ? std::optional<std::u16string>(u"aaa") : std::nullopt);
        }
    }
}

TEST(LinesContaining, CaseInsensitiveContainment)
{
    struct Case {
        std::u16string query;
        std::u16string text;
        std::u16string kept;
    };
    // A query without matches gives the empty text here, not an empty optional as linesMatching
    // does.
    std::vector<Case> const cases {
        { u"hello", u"Hello\nworld\nsay HELLO\n", u"Hello\nsay HELLO" },
        { u"@", u"a@b\nc\n", u"a@b" },
        { u"strasse", u"Stra\u00DFe\nStrase", u"Stra\u00DFe" }, // full case folding
        { u"\u00C9t\u00E9", u"e\u0301te\u0301!\nete", u"e\u0301te\u0301!" }, // canonically equal
        { u"e", u"caf\u00E9\ncafe\u0301", u"" }, // no half of a character
        { u"zzz", u"a\nb", u"" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(linesContaining(c.text, c.query), c.kept);
}

TEST(LinesContaining, FollowsTheLocaleForTheDotlessI)
{
    EXPECT_EQ(linesContaining(u"KIR\nkir", u"k\u0131r"), u"");
    DefaultLocale turkish("tr_TR");
    EXPECT_EQ(linesContaining(u"KIR\nkir", u"k\u0131r"), u"KIR");
}

TEST(FixedWhitespace, Cases)
{
    struct Case {
        std::u16string text;
        std::u16string fixed;
    };
    // CRLF and CR count as line feeds, and runs of line feeds are cut to two: CR, CRLF, CR in the
    // third text are three breaks and become two. Spaces at the start of an inner line are
    // collapsed to one, not removed, while the ends of the whole text are trimmed.
    std::vector<Case> const cases {
        { u"\n\na\t\tb\u00A0\n\n\n\n c ", u"a b\n\n c" },
        { u"a\r\nb\rc", u"a\nb\nc" },
        { u"a\r\r\n\rb", u"a\n\nb" },
        { u"x\u200By\u200C\u200D\uFEFF", u"xy" },
        { u"a \u200B b", u"a b" }, // dropped before the runs are collapsed
        { u"a\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000\u1680b",
            u"a b" },
        { u"   a    b   ", u"a b" },
        { u"a\n   b", u"a\n b" },
        { u"a \u2028\n\u0085\nb", u"a\n\nb" }, // White_Space goes at line ends
        { u" \t\n\u00A0\n", u"" },
        { u"\u2028a", u"a" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(fixedWhitespace(c.text), c.fixed);
}

RC_GTEST_PROP(FixedWhitespace, ResultIsClean, ())
{
    auto fixed = fixedWhitespace(*trickyText());
    for (auto unwanted : { u"  ", u"\t", u"\r", u"\u200B", u"\u00A0", u"\u3000", u"\n\n\n" })
        RC_ASSERT(fixed.find(unwanted) == std::u16string::npos);
    // The tool can leave nothing, and front and back are undefined on an empty string.
    if (!fixed.empty()) {
        RC_ASSERT(!isSpacesAndNewlinesClass(fixed.front()));
        RC_ASSERT(!isSpacesAndNewlinesClass(fixed.back()));
    }
    RC_ASSERT(fixedWhitespace(fixed) == fixed);
}

TEST(ReplacedText, Cases)
{
    struct Case {
        std::u16string text;
        std::u16string find;
        std::u16string replacement;
        bool matchCase;
        std::u16string replaced;
    };
    // The search moves on past what it has replaced, so aaa with aa replaced by b is ba. Ignoring
    // case uses full folding: SS matches the one sharp s, and the whole character is replaced. An
    // empty search string changes nothing.
    std::vector<Case> const cases {
        { u"aAa", u"A", u"x", false, u"xxx" },
        { u"aAa", u"A", u"x", true, u"axa" },
        { u"aa", u"a", u"aa", true, u"aaaa" }, // replaced text is not scanned again
        { u"aaa", u"aa", u"b", false, u"ba" },
        { u"a.*b a.b", u".*", u"$1\\", false, u"a$1\\b a.b" }, // no pattern syntax either side
        { u"Stra\u00DFe", u"SS", u"s", false, u"Strase" },
        { u"x", u"y", u"z", false, u"x" },
        { u"x", u"", u"z", false, u"x" },
        { u"\u00C9cole \u00E9cole", u"\u00C9COLE", u"E", false, u"E E" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(replacedText(c.text, c.find, c.replacement, c.matchCase), c.replaced);
}

} // namespace wordloom

namespace wordloom {
namespace {

// Long enough to fill the stream's buffer several times, with surrogate pairs at any seam.
rc::Gen<std::u16string> longTrickyText()
{
    // Repeats one short text up to 2,999 times. The x with U+1F600 takes 5 bytes in UTF-8 and 3
    // units in UTF-16, so its repeats meet the ends of a buffer at shifting offsets.
    auto run = [](char16_t const* unit) {
        return rc::gen::map(rc::gen::inRange<std::size_t>(0, 3000), [unit](std::size_t n) {
            std::u16string text;
            for (std::size_t i = 0; i < n; ++i)
                text += unit;
            return text;
        });
    };
    return rc::gen::map(rc::gen::container<std::vector<std::u16string>>(
                            rc::gen::oneOf(trickyText(), run(u"x"), run(u"\U0001F600"), run(u"x\U0001F600"))),
        [](std::vector<std::u16string> const& pieces) {
            std::u16string text;
            for (auto const& piece : pieces)
                text += piece;
            return text;
        });
}

std::string utf8(std::u16string_view text)
{
    return utf8FromUtf16(text);
}

// What a UTF-8 tool hands its sink, all in one.
std::string streamed(std::function<void(ByteSink const&)> const& tool)
{
    std::string bytes;
    tool([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

std::string matchingUtf8(std::string_view text, LinePattern const& pattern, MatchLimits limits = {})
{
    // Selecting and writing are separate steps: the whole text is matched first, so giving up
    // leaves nothing written.
    auto selection = selectLinesMatching(text, pattern, limits);
    if (!selection)
        return "gave up";
    return streamed([&](auto const& sink) { streamSelectedLines(text, *selection, sink); });
}

std::string matchingUtf16(std::u16string_view text, LinePattern const& pattern, MatchLimits limits = {})
{
    auto result = linesMatching(text, pattern, limits);
    // Uses the same words for giving up as matchingUtf8 and turns no match into the empty text, so
    // that the two results can be compared directly.
    return result.gaveUp ? "gave up" : utf8(result.text.value_or(u""));
}

// Every line put to ICU's matcher on its own, with no limits and no line passed over: what the
// tools' shortcuts must agree with.
std::string matchingWithIcuAlone(std::u16string_view text, std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icutext::aliasOf(pattern), 0, parseError, status));
    std::unique_ptr<icu::RegexMatcher> matcher(compiled ? compiled->matcher(status) : nullptr);
    if (U_FAILURE(status) || !matcher)
        return "does not compile";
    std::vector<std::u16string_view> kept;
    for (auto line : splitLines(text).lines) {
        icu::UnicodeString const units = icutext::aliasOf(line);
        matcher->reset(units);
        if (matcher->find(status))
            kept.push_back(line);
    }
    return U_FAILURE(status) ? "failed" : utf8(joinLines(kept, false));
}

// The line ends, blanks and characters where UTF-8 and UTF-16 lines could part ways.
std::vector<std::u16string> const edgeTexts {
    u"",
    u"\n",
    u"a",
    u"a\r\nb\r\n",
    u"a\rb\rc",
    u"  \n\t\n\u3000\u00A0\n",
    u" a \n\n \u2003b\u3000\n",
    u"12\n\u0663\u0664\nx\uFF11y\n\U0001D7D8\nnone",
    u"ab\ncd\n",
    u"\U0001F600 \u00E9\ne\u0301\n\u2028x\u0085\n",
    u"\uFEFF\u200B a\u200D\t\u2009 b\u3000\r\r\n\r\n\u0085\n\U0001F600\u00A0\u2029",
};

} // namespace

RC_GTEST_PROP(Utf8LineTools, WriteTheUtf8OfTheUtf16Results, ())
{
    auto const text = *rc::gen::oneOf(longTrickyText(), rc::gen::elementOf(edgeTexts));
    // Each check below runs the UTF-8 tool on these bytes and its UTF-16 counterpart on the text,
    // and compares both as UTF-8.
    auto const bytes = utf8(text);
    auto const separator = *rc::gen::element<std::u16string>(u",", u", ", u"\U0001F600", u"");
    auto const style = *rc::gen::elementOf(allNumberingStyles);
    RC_ASSERT(isBlankText(bytes) == trimmedSpacesAndNewlines(text).empty());
    RC_ASSERT(
        streamed([&](auto const& sink) { streamNonEmptyLines(bytes, sink); }) == utf8(nonEmptyLines(text)));
    RC_ASSERT(streamed([&](auto const& sink) { streamNumberedLines(bytes, style, sink); })
        == utf8(numberedLines(text, style)));
    RC_ASSERT(streamed([&](auto const& sink) { streamJoinedLines(bytes, utf8(separator), sink); })
        == utf8(joinedLines(text, separator)));
    RC_ASSERT(
        streamed([&](auto const& sink) { streamBulletedLines(bytes, sink); }) == utf8(bulletedLines(text)));
    // None of these delimiters is empty, so the optional from splitText can be dereferenced. The
    // line feed and the a with CR make cuts fall at line ends, where the two routes could differ.
    auto const delimiter
        = *rc::gen::element<std::u16string>(u",", u" ", u"\n", u"a\r", u"\U0001F600", u"\u00E9");
    RC_ASSERT(streamed([&](auto const& sink) { streamSplitText(bytes, utf8(delimiter), sink); })
        == utf8(*splitText(text, delimiter)));
    auto const replacement = *rc::gen::element<std::u16string>(u"", u"x", u"\u00E9\U0001F600");
    RC_ASSERT(streamed([&](auto const& sink) {
        streamReplacedExactly(bytes, utf8(delimiter), utf8(replacement), sink);
    }) == utf8(replacedText(text, delimiter, replacement, true)));
    RC_ASSERT(fixedWhitespaceInUtf8(bytes) == utf8(fixedWhitespace(text)));
    // These go beyond a comparison of bytes: SS and the sharp s fold to the same text, and two of
    // the strings contain a line feed, so that a match runs across lines.
    auto const find
        = *rc::gen::element<std::u16string>(u"A", u"b ", u"\u00C9", u"SS", u"\u00DF", u"a\nb", u"\r\n");
    RC_ASSERT(streamed([&](auto const& sink) { streamReplacedCaselessly(bytes, find, replacement, sink); })
        == utf8(replacedText(text, find, replacement, false)));
    auto const query = *rc::gen::element<std::u16string>(u"a", u"B ", u"\u00E9", u"\U0001F600");
    auto const containing = selectLinesContaining(bytes, query);
    RC_ASSERT(streamed([&](auto const& sink) { streamSelectedLines(bytes, containing, sink); })
        == utf8(linesContaining(text, query)));
}

TEST(Utf8LineTools, MatchLinesAsTheUtf16Tool)
{
    // Anchors, line ends, digits of other scripts, patterns that would match across a line
    // feed, and lookarounds that must not see the neighbouring lines.
    for (auto const* pattern : { u"\\d", u"^a", u"b$", u"^$", u"^\\s*$", u"\\r$", u"c$", u"b\\nc", u"b\\sc",
             u"(?m)^c", u"(?s)b.c", u"\\Ac|b\\z", u"(?<=b)$", u"x(?!\\n)", u"\\p{Nd}{2}", u".", u"\\X$" }) {
        auto compiled = LinePattern::compile(pattern);
        ASSERT_TRUE(compiled);
        for (auto const& text : edgeTexts)
            EXPECT_EQ(matchingUtf8(utf8(text), *compiled), matchingUtf16(text, *compiled))
                << utf8(pattern) << " over " << utf8(text);
    }
}

TEST(Utf8LineTools, GiveUpWhereTheUtf16ToolGivesUp)
{
    auto pattern = LinePattern::compile(u"(a+)+$");
    ASSERT_TRUE(pattern);
    std::u16string slowLines;
    for (int i = 0; i < 20; ++i)
        slowLines += std::u16string(16, u'a') + u"b\n";
    // The default limits, a tight limit per line and a tight limit for the text meet two kinds of
    // slow input: one line that runs away, and twenty lines whose cost adds up.
    for (auto limits : { MatchLimits {}, MatchLimits { 1, 1000 }, MatchLimits { 1000, 100 } }) {
        for (auto const& text : { u"aa\n" + std::u16string(40, u'a') + u"b\n", slowLines + u"aaa" })
            EXPECT_EQ(matchingUtf8(utf8(text), *pattern, limits), matchingUtf16(text, *pattern, limits));
    }
}

// The lines shared out among threads and decoded a few bytes at a time, so that the seams
// between blocks and between threads' stretches fall everywhere in short texts.
std::string matchingInParts(std::string_view text, LinePattern const& pattern, MatchLimits limits,
    std::size_t blockBytes, std::size_t parts)
{
    auto selection = detail::selectLinesMatchingInParts(text, pattern, limits, blockBytes, parts);
    if (!selection)
        return "gave up";
    return streamed([&](auto const& sink) { streamSelectedLines(text, *selection, sink); });
}

RC_GTEST_PROP(Utf8LineTools, FilterInPartsAsOnOneThread, ())
{
    auto const text = *rc::gen::oneOf(longTrickyText(), rc::gen::elementOf(edgeTexts));
    auto const bytes = utf8(text);
    // Blocks have 1 to 199 bytes, and the smallest are shorter than one character, as U+1F600
    // takes 4 bytes.
    auto const blockBytes = *rc::gen::inRange<std::size_t>(1, 200);
    auto const parts = *rc::gen::inRange<std::size_t>(1, 12);
    // The lookbehind for a line feed would match if a line could see the one before it, and \A\z
    // holds for empty lines alone, so both reveal a seam that lets neighbouring text through.
    auto const pattern
        = *rc::gen::element<std::u16string>(u"\\d", u"^$", u"x$", u"^\\s", u"\\X$", u"(?<=\\n)", u"\\A\\z");
    auto compiled = LinePattern::compile(pattern);
    RC_ASSERT(compiled);
    RC_ASSERT(matchingInParts(bytes, *compiled, {}, blockBytes, parts) == matchingUtf16(text, *compiled));
    auto const query = *rc::gen::element<std::u16string>(u"x", u"\u00E9", u"\U0001F600", u" ");
    auto const containing = detail::selectLinesContainingInParts(bytes, query, blockBytes, parts);
    RC_ASSERT(streamed([&](auto const& sink) { streamSelectedLines(bytes, containing, sink); })
        == utf8(linesContaining(text, query)));
}

// Characters of many scripts that patterns of one character (tested without ICU's matcher) and
// some that only look like one must take or leave as ICU does: digits, letters, marks, spaces.
std::vector<std::u16string> const& oneCharacterPieces()
{
    static std::vector<std::u16string> const pieces { u"a", u"Z", u"_", u"5", u" ", u"\t", u"\r", u"@", u".",
        u"-", u"]", u"\u00E9", u"e\u0301", u"\u0394", u"\u6771", u"\U0001D400", u"\u0663", u"\uFF15",
        u"\u0966", u"\U0001D7D7", u"\u00A0", u"\u3000", u"\u2028", u"\u0085", u"\u200D", u"\u00AD",
        u"\U0001F600", u"\u00B2", u"\u000B", u"\u000C" };
    return pieces;
}

std::vector<std::u16string> const& oneCharacterPatterns()
{
    static std::vector<std::u16string> const patterns { u"\\d", u"\\D", u"\\w", u"\\W", u"\\s", u"\\S",
        u"[0-9]", u"[a-z]", u"[^a-z]", u"[[:alpha:]]", u"[\\d&&[^5]]", u"[\\p{Nd}\\]]", u"\\p{L}", u"\\P{Mn}",
        u".", u"@", u"\\.", u"\u00E9", u"\U0001F600", u"[\U0001F600-\U0001F64F]", u"[a-]", u"[\\-a]", u"\\d+",
        u"\\d\\d", u"[a][b]", u"a|5", u"^\\d", u"\\w$", u"\\b", u"(?i)[a]", u"\\X", u"[a{2}]", u"\\R" };
    return patterns;
}

TEST(Utf8LineTools, EachCharacterAloneMatchesAsIcu)
{
    std::u16string text;
    for (auto const& piece : oneCharacterPieces())
        text += piece + u"\n";
    for (auto const& pattern : oneCharacterPatterns()) {
        auto compiled = LinePattern::compile(pattern);
        ASSERT_TRUE(compiled);
        auto const expected = matchingWithIcuAlone(text, pattern);
        EXPECT_EQ(matchingUtf16(text, *compiled), expected) << utf8(pattern);
        for (std::size_t parts : { 1, 3 })
            EXPECT_EQ(matchingInParts(utf8(text), *compiled, {}, 32768, parts), expected) << utf8(pattern);
    }
}

// Both routes, the UTF-8 one on a drawn number of threads, keep the lines ICU's matcher alone
// keeps.
void keepsWhatIcuAloneKeeps(std::u16string const& text, std::u16string const& pattern)
{
    auto compiled = LinePattern::compile(pattern);
    RC_ASSERT(compiled);
    auto const parts = *rc::gen::inRange<std::size_t>(1, 5);
    auto const expected = matchingWithIcuAlone(text, pattern);
    RC_ASSERT(matchingInParts(utf8(text), *compiled, {}, 32768, parts) == expected);
    RC_ASSERT(matchingUtf16(text, *compiled) == expected);
}

RC_GTEST_PROP(Utf8LineTools, SingleCharacterPatternsMatchAsIcu, ())
{
    auto const lines = *linesOfPieces(oneCharacterPieces());
    auto const text = textOf(lines, *rc::gen::arbitrary<bool>());
    auto const pattern = *rc::gen::elementOf(oneCharacterPatterns());
    keepsWhatIcuAloneKeeps(text, pattern);
}

TEST(Utf8LineTools, PatternsOfOneCharacterAreKnown)
{
    for (auto const* pattern :
        { u"\\d", u"\\S", u"[0-9]", u"[^a-z]", u"[[:alpha:]]", u"[\\d&&[^5]]", u"\\p{Lu}", u".", u"@", u"\\.",
            u"\u00E9", u"\U0001F600", u"[]a]", u"[^]]", u"[]-a]", u"[a[]b]]" })
        EXPECT_TRUE(detail::isSingleCharacterClass(pattern)) << utf8(pattern);
    for (auto const* pattern :
        { u"", u"\\", u"\\d+", u"ab", u"^", u"$", u"\\b", u"\\X", u"\\R", u"\\pL", u"[a]b", u"[a]+", u"(a)",
            u"(?i)a", u"[a{2}]", u"[\\Qa]\\E]", u"\\x41", u"[\\N{DIGIT ONE}]", u"a|b" })
        EXPECT_FALSE(detail::isSingleCharacterClass(pattern)) << utf8(pattern);
}

TEST(Utf8LineTools, TextEveryMatchHolds)
{
    struct Case {
        char16_t const* pattern;
        char16_t const* required;
    };
    for (auto const& c : std::vector<Case> {
             { u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", u"@" },
             { u"https?://\\S+", u"http" },
             { u"ab+cd", u"bcd" },
             { u"ab?cd", u"cd" },
             { u"a{0}bc", u"bc" },
             { u"x{2,}yz", u"xyz" },
             { u"\\.com\\b", u".com" },
             { u"^(?:re|fw): \\w+ caf\u00E9", u" caf\u00E9" },
             { u"(?<=a)bc", u"bc" },
             { u"\U0001F600\U0001F601?", u"\U0001F600" },
             { u"ab|cd", u"" },
             { u"(?i)abc", u"" },
             { u"a(?i)bc", u"" },
             { u"\\Qab\\E", u"" },
             { u"(a)\\1", u"" },
             { u"\\d+", u"" },
             { u"a*", u"" },
             { u"x[]a]yz", u"yz" },
             { u"x[^]]yz", u"yz" },
             { u"x[a[]b]]yz", u"yz" },
         })
        EXPECT_EQ(utf8(detail::requiredText(c.pattern)), utf8(c.required)) << utf8(c.pattern);
}

// A line without the text every match holds is passed over on both routes, even one the
// pattern would run away on; with that text in it, the line runs away as before.
TEST(Utf8LineTools, LinesWithoutTheRequiredTextAreNotMatched)
{
    auto pattern = LinePattern::compile(u"(a+)+b");
    ASSERT_TRUE(pattern);
    std::u16string const runaway(40, u'a');
    std::vector<std::pair<std::u16string, std::string>> const cases {
        { runaway + u"\nab", "ab" },
        { runaway + u"c b\nab", "gave up" },
    };
    for (auto const& [text, expected] : cases) {
        EXPECT_EQ(matchingUtf8(utf8(text), *pattern), expected);
        EXPECT_EQ(matchingUtf16(text, *pattern), expected);
    }
}

// A ']' first in a set is a member of it: the set does not end there, so what follows it is
// no text every match must hold, and no line is passed over for lacking it.
TEST(Utf8LineTools, ABracketFirstInASetIsOneOfItsMembers)
{
    std::u16string const text = u"a\n]\nb\nx]a\nxay\nx]y\nx^y\n";
    for (auto const* pattern : { u"[]a]", u"x[]a]", u"x[^]]y", u"x[]-a]y", u"x[a[]b]]y" }) {
        auto compiled = LinePattern::compile(pattern);
        ASSERT_TRUE(compiled) << utf8(pattern);
        auto const expected = matchingWithIcuAlone(text, pattern);
        EXPECT_NE(expected, "") << utf8(pattern);
        EXPECT_EQ(matchingUtf8(utf8(text), *compiled), expected) << utf8(pattern);
        EXPECT_EQ(matchingUtf16(text, *compiled), expected) << utf8(pattern);
    }
}

// Patterns whose matches hold some plain text, over lines that hold it or parts of it.
RC_GTEST_PROP(Utf8LineTools, PatternsWithRequiredTextMatchAsIcu, ())
{
    static std::vector<std::u16string> const pieces { u"a", u"b", u"ab", u"@", u"x.y", u"http", u"ht", u"tp",
        u"://", u" ", u"\u00E9", u"e\u0301", u"\U0001F600", u"\r", u"5" };
    auto const lines = *linesOfPieces(pieces);
    auto const text = textOf(lines, *rc::gen::arbitrary<bool>());
    auto const pattern = *rc::gen::element<std::u16string>(u"[a-z.]+@[a-z.]+\\.[a-z]{1,}", u"https?://\\S+",
        u"ab+a", u"^ab", u"b$", u"a\\r$", u"\u00E9\\s", u"e\u0301", u"\U0001F600a", u"(?<=@)x", u"x(?=\\.y)",
        u"\\bab\\b", u"@\\d");
    keepsWhatIcuAloneKeeps(text, pattern);
}

// Patterns given a whole block and tested line by line in regions of it, over lines that end
// in line terminators of every kind, against ICU given each line alone.
RC_GTEST_PROP(Utf8LineTools, PatternsTestedInRegionsMatchAsIcu, ())
{
    static std::vector<std::u16string> const pieces { u"a", u"b", u"X", u"5", u"42", u" ", u"\t", u"\r",
        u"\u0085", u"\u2028", u"\u2029", u"\u000B", u"\u000C", u"\u00E9", u"e\u0301", u"\U0001F600" };
    auto const text = textOf(*linesOfPieces(pieces), *rc::gen::arbitrary<bool>());
    auto const pattern = *rc::gen::element<std::u16string>(u"", u"^", u"$", u"^$", u"^\\s*$", u"a$", u"\\r$",
        u"^.", u".$", u"\\A\\z", u"\\Aa", u"a\\Z", u"a\\z", u"\\d{2}", u"[a-z]+\\d", u"a.*b", u"\\S+$",
        u"^\\p{Lu}", u".{3}", u"\\u0085$", u"\\x{2028}", u"\\s$", u"(a|b)5", u"a*", u"\\G5", u"[^a]$");
    auto compiled = LinePattern::compile(pattern);
    RC_ASSERT(compiled);
    auto const blockBytes = *rc::gen::inRange<std::size_t>(1, 64);
    auto const parts = *rc::gen::inRange<std::size_t>(1, 4);
    RC_ASSERT(
        matchingInParts(utf8(text), *compiled, {}, blockBytes, parts) == matchingWithIcuAlone(text, pattern));
}

// The smallest limit under which matching the text does not give up, found on one thread.
template<typename Limits>
int32_t leastLimitThatPasses(std::string_view text, LinePattern const& pattern, Limits limits)
{
    // A binary search, which works as long as raising a limit never turns a pass into a failure.
    // The answer stays between low and high. The starting value of high, 2^20, is taken to pass
    // and is itself never tried.
    int32_t low = 1;
    int32_t high = 1 << 20;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (detail::selectLinesMatchingInParts(text, pattern, limits(middle), 32768, 1))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

TEST(Utf8LineTools, GiveUpInPartsExactlyWhereOneThreadGivesUp)
{
    // Slow lines of different lengths, so that lines spend different numbers of time units
    // and every thread's stretch stays well under a limit that the whole text reaches.
    auto pattern = LinePattern::compile(u"(a+)+$");
    ASSERT_TRUE(pattern);
    std::string text;
    // The slow lines have 12 to 17 letters a, four lines of each length. The ending aaa is the one
    // line that matches, so a pass yields exactly aaa.
    for (int i = 0; i < 24; ++i)
        text += std::string(12 + i % 6, 'a') + "b\nquick\n";
    text += "aaa";
    // Each of the two makers varies one limit and sets the other so high that it should not
    // interfere.
    auto const perText = [](int32_t units) { return MatchLimits { 1 << 20, units }; };
    auto const perLine = [](int32_t units) { return MatchLimits { units, 1 << 30 }; };
    int32_t const textUnits = leastLimitThatPasses(text, *pattern, perText);
    int32_t const lineUnits = leastLimitThatPasses(text, *pattern, perLine);
    ASSERT_GT(textUnits, 2 * lineUnits) << "no one line may spend the limit for the text";
    for (std::size_t parts : { 1, 2, 3, 8, 30 }) {
        // The text has 543 bytes, so blocks of 5 bytes cut it in many places, while 32,768 bytes
        // hold it whole.
        for (std::size_t blockBytes : { std::size_t { 5 }, std::size_t { 32768 } }) {
            // One unit less than the least limit must fail and the limit itself must pass, however
            // the text is divided. For the text limit this needs the units spent in all the parts
            // to count toward one total.
            EXPECT_EQ(matchingInParts(text, *pattern, perText(textUnits - 1), blockBytes, parts), "gave up")
                << parts;
            EXPECT_EQ(matchingInParts(text, *pattern, perText(textUnits), blockBytes, parts), "aaa") << parts;
            EXPECT_EQ(matchingInParts(text, *pattern, perLine(lineUnits - 1), blockBytes, parts), "gave up")
                << parts;
            EXPECT_EQ(matchingInParts(text, *pattern, perLine(lineUnits), blockBytes, parts), "aaa") << parts;
        }
    }
}

// The plain definition again, for the filter's route: the same lines kept, as their own bytes.
RC_GTEST_PROP(Utf8LineTools, RemoveDuplicatesAsTheUtf16Tool, ())
{
    // Colliding lines come both with and without a trailing line feed, since the last line is
    // where a tool that works on bytes could treat its end differently.
    auto const text = *rc::gen::oneOf(
        rc::gen::map(collidingLines(), [](auto const& lines) { return textOf(lines, false); }),
        rc::gen::map(collidingLines(), [](auto const& lines) { return textOf(lines, true); }),
        rc::gen::elementOf(edgeTexts), longTrickyText());
    auto const bytes = utf8(text);
    RC_ASSERT(streamed([&](auto const& sink) { streamDeduplicatedLines(bytes, sink); })
        == utf8(deduplicatedLines(text)));
}

TEST(Utf8LineTools, RemoveDuplicatesOfCanonicalEquivalents)
{
    // Composed and decomposed letters, marks in either order, marks from U+0300 on and
    // characters above it that compose or decompose, and a trailing line feed.
    std::vector<std::u16string> const texts {
        u"\u00E9\ne\u0301\nE\u0301\n\u00C9", u"\u1E0B\u0323\n\u1E0D\u0307\n\u1E0B\u0323\n",
        u"a\u0300\n\u00E0\na\u0300\u0300\n\u00E0\u0300",
        u"\u212B\n\u00C5\nA\u030A", // the angstrom sign decomposes
        u"\u1100\u1161\n\uAC00\n\uAC00\u11A8\n\uAC01", // Hangul jamo compose
        u"\uFB01\nfi\n\u0958\n\u0915\u093C", // a compatibility ligature stays; a composition exclusion
    };
    for (auto const& text : texts) {
        auto const bytes = utf8(text);
        EXPECT_EQ(streamed([&](auto const& sink) { streamDeduplicatedLines(bytes, sink); }),
            utf8(deduplicatedLines(text)))
            << bytes;
    }
}

// Bytes in pages that can no longer be read: a tool reading what it said it was done with
// ends the test with SIGSEGV.
class ForgettableText {
public:
    explicit ForgettableText(std::string const& text)
        : m_page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)))
        , m_length((text.size() / m_page + 1) * m_page)
    {
        void* mapped = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_bytes = static_cast<char*>(mapped);
        // At the end of the pages, so that reading past the text is caught too.
        m_text = m_bytes + (m_length - text.size());
        std::memcpy(m_text, text.data(), text.size());
        m_size = text.size();
    }
    ~ForgettableText() { ::munmap(m_bytes, m_length); }
    std::string_view text() const { return { m_text, m_size }; }

    // Makes the whole pages before the offset unreadable; the offsets must grow.
    void forget(std::size_t offset)
    {
        EXPECT_GE(offset, m_forgotten);
        EXPECT_LE(offset, m_size);
        auto const end = static_cast<std::size_t>(m_text - m_bytes) + offset;
        ::mprotect(m_bytes, end / m_page * m_page, PROT_NONE);
        m_forgotten = offset;
        ++m_calls;
    }
    int calls() const { return m_calls; }
    std::size_t forgotten() const { return m_forgotten; }

private:
    std::size_t m_page;
    std::size_t m_length;
    char* m_bytes;
    char* m_text { nullptr };
    std::size_t m_size { 0 };
    std::size_t m_forgotten { 0 };
    int m_calls { 0 };
};

TEST(Utf8LineTools, OnePassToolsNeverReadWhatTheyAreDoneWith)
{
    // Megabytes with blank lines, a line longer than the stretch between two reports, and
    // megabytes without a blank line, which the tools must let go of all the same.
    std::string withBlanks;
    for (int i = 0; withBlanks.size() < (std::size_t { 8 } << 20); ++i) {
        withBlanks += i % 7 == 0 ? " \t\n" : "line " + std::to_string(i) + "\r\n";
        if (i == 90000)
            withBlanks += std::string(std::size_t { 3 } << 20, 'x') + "\n";
    }
    std::string withoutBlanks;
    for (int i = 0; withoutBlanks.size() < (std::size_t { 6 } << 20); ++i)
        withoutBlanks += "line " + std::to_string(i) + "\n";
    using Tool = std::function<void(std::string_view, ByteSink const&, DoneWith const&)>;
    std::vector<Tool> const tools {
        [](std::string_view t, ByteSink const& sink, DoneWith const& done) {
            streamNonEmptyLines(t, sink, done);
        },
        [](std::string_view t, ByteSink const& sink, DoneWith const& done) {
            streamNumberedLines(t, NumberingStyle::zeroPaddedPeriod, sink, done);
        },
        [](std::string_view t, ByteSink const& sink, DoneWith const& done) {
            streamJoinedLines(t, ",", sink, done);
        },
        [](std::string_view t, ByteSink const& sink, DoneWith const& done) {
            streamJoinedLines(t, ", ", sink, done);
        },
    };
    for (std::string const& text : { withBlanks + "last", withoutBlanks }) {
        for (auto const& tool : tools) {
            std::string const expected = streamed([&](ByteSink const& sink) { tool(text, sink, {}); });
            ForgettableText forgettable(text);
            std::string const written = streamed([&](ByteSink const& sink) {
                tool(forgettable.text(), sink, [&](std::size_t offset) { forgettable.forget(offset); });
            });
            EXPECT_EQ(written, expected);
            EXPECT_GE(forgettable.calls(), 5);
            EXPECT_GE(forgettable.forgotten(), text.size() - (std::size_t { 2 } << 20));
        }
    }
}

TEST(Utf8LineTools, RemoveDuplicatesOfLinesAroundWordEnds)
{
    std::u16string rising;
    for (std::size_t length = 0; length <= 17; ++length)
        rising += std::u16string(length, u'x') + u"\n";
    std::u16string falling;
    for (std::size_t length = 18; length-- > 0;)
        falling += std::u16string(length, u'x') + u"\n";
    std::vector<std::u16string> texts {
        rising + falling,
        rising + falling.substr(0, falling.size() - 1),
        u"abcdefgh\nabcdefg\nabcdefghi\nabcdefgh",
        u"\n\n\u00E9\u00E9\u00E9\u00E9\ne\u0301\u00E9\u00E9\u00E9\n\u00E9\u00E9\u00E9\u00E9",
    };
    std::u16string_view const letters = u"abcdefghijklmnopq";
    for (std::size_t length = 0; length <= letters.size(); ++length)
        texts.push_back(
            std::u16string(letters.substr(0, length)) + u"\n" + std::u16string(letters.substr(0, length)));
    for (auto const& text : texts) {
        auto const bytes = utf8(text);
        EXPECT_EQ(streamed([&](auto const& sink) { streamDeduplicatedLines(bytes, sink); }),
            utf8(deduplicatedLines(text)))
            << bytes;
    }
}

TEST(Utf8LineTools, StopWhenTheSinkWantsNoMore)
{
    // The joined output would be 400,001 bytes, so a tool that ignored the refusal would have
    // plenty left to deliver and could call the sink again.
    std::string const text(200000, 'x');
    int calls = 0;
    streamJoinedLines(text + "\n" + text, ",", [&calls](std::string_view) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

} // namespace wordloom
