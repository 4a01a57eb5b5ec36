// SPDX-License-Identifier: MIT
// The fast path and the step-by-step reference must give the same text for every input.

#include "engine/CharacterClasses.h"
#include "engine/DefaultTerms.h"
#include "engine/ProtectedSpans.h"
#include "engine/SmartCase.h"
#include "engine/TextStatistics.h"
#include "engine/TextTransformer.h"
#include "engine/bench/MixedText.h"
#include "engine/fast/FastCaseSteps.h"
#include "engine/fast/FastStatistics.h"
#include "engine/fast/FastTerms.h"
#include "engine/fast/FastText.h"
#include "engine/fast/FastTransform.h"
#include "engine/tests/EngineTestText.h"
#include "engine/tests/HostileText.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace wordloom::fast {
namespace {

using testing::u16;
using testing::u8;

// The result as transformInPieces hands it out, with every piece checked for a split pair.
std::u16string transformedInPieces(std::u16string const& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, std::size_t pieceUnits)
{
    std::u16string result;
    bool splitPair = false;
    transformInPieces(
        std::u16string(text), kind, terms, options,
        [&](std::u16string_view piece) {
            splitPair
                = splitPair || (!result.empty() && U16_IS_LEAD(result.back()) && U16_IS_TRAIL(piece[0]));
            result.append(piece);
            return true;
        },
        pieceUnits);
    return splitPair ? u"split pair" : result;
}

// The result as transformUtf8ToUtf8InPieces hands it out, decoded.
std::u16string transformedUtf8ToUtf8(std::u16string const& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, std::size_t partBytes,
    std::size_t threads)
{
    std::string result;
    transformUtf8ToUtf8InPieces(
        utf8FromUtf16(text), kind, terms, options,
        [&](std::string_view piece) {
            result.append(piece);
            return true;
        },
        partBytes, threads);
    return utf16FromUtf8(result).value_or(u"not UTF-8");
}

// The result as transformUtf8InPieces hands it out from the text's UTF-8.
std::u16string transformedFromUtf8(std::u16string const& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, std::size_t partBytes,
    std::size_t threads = 3)
{
    std::u16string result;
    transformUtf8InPieces(
        utf8FromUtf16(text), kind, terms, options,
        [&](std::u16string_view piece) {
            result.append(piece);
            return true;
        },
        partBytes, 7, threads);
    return result;
}

void assertSameForEveryKind(
    std::u16string const& text, std::vector<std::u16string> const& terms, TextProtectionOptions options)
{
    TextTransformer transformer { terms, options };
    // Pieces this small cut the text at every place a cut is allowed.
    std::size_t pieceUnits = *rc::gen::inRange<std::size_t>(2, 24);
    std::size_t partBytes = *rc::gen::inRange<std::size_t>(1, 40);
    std::size_t threads = *rc::gen::element<std::size_t>(1, 3);
    // Lone surrogates have no UTF-8.
    bool const hasUtf8 = utf16FromUtf8(utf8FromUtf16(text)) == text;
    for (TextTransformKind kind : allTextTransformKinds) {
        std::u16string expected = transformer.transformReference(text, kind);
        std::u16string actual = transformed(text, kind, terms, options);
        RC_ASSERT(u8(actual) == u8(expected));
        RC_ASSERT(actual == expected);
        RC_ASSERT(transformedInPieces(text, kind, terms, options, pieceUnits) == expected);
        if (hasUtf8) {
            RC_ASSERT(transformedFromUtf8(text, kind, terms, options, partBytes, threads) == expected);
            RC_ASSERT(transformedUtf8ToUtf8(text, kind, terms, options, partBytes, threads) == expected);
        }
    }
}

RC_GTEST_PROP(FastTransform, equalsReferenceWithDefaultTerms, ())
{
    std::u16string text = *testing::hostileText(50);
    RC_TAG(text.empty() ? "empty" : "text");
    assertSameForEveryKind(text, testing::defaultTerms(), *testing::anyOptions());
}

RC_GTEST_PROP(FastTransform, equalsReferenceWithHostileTerms, ())
{
    std::u16string text = *testing::hostileText(40);
    auto terms = *rc::gen::container<std::vector<std::u16string>>(testing::hostileTerm());
    assertSameForEveryKind(text, terms, *testing::anyOptions());
}

RC_GTEST_PROP(FastTransform, equalsReferenceOnShoutedText, ())
{
    // Mostly capitals, so Smart Case takes its all-caps branch.
    std::u16string text = *testing::hostileText(40);
    std::u16string shouted;
    appendUppercased(shouted, text);
    assertSameForEveryKind(shouted, testing::defaultTerms(), testing::allProtections());
}

// Inputs where a second implementation most easily drifts from the reference.
TEST(FastTransform, equalsReferenceOnKnownTraps)
{
    std::vector<std::string> traps {
        "",
        "a",
        "\n",
        "\r\n",
        "hello world. this is fine",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.",
        "please call IBM ASAP",
        "the usa and us",
        "USB BUS U.S.A.",
        "welcome to acme llc and the mac app store",
        "see https://Example.com/A?b=C. and WWW.X.ORG",
        "mail a.b@EXAMPLE.org or @name #tag",
        "/Users/anna/Report.PDF ~/notes.txt C:\\Temp\\a.txt /usr/bin",
        "`code\nspan` `` `x`",
        "straße STRASSE ß",
        "İstanbul ıi",
        // List markers after a run of digits, and runs that hold none.
        "12345. item one. 678) two. 9 10. three",
        "1234567890 hello. 12 34. x 5.6. y",
        "\u0663\u0664. arabic. 12)no 12) yes",
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999",
        "9999999999999999999999999999999999999999. done. 1.\n22222222222)\n3333",
        "ﬁne FINE",
        "ΟΔΟΣ ΟΔΟΣ. Σ",
        "e\xCC\x81t\xC3\xA9 cafe\xCC\x81",
        "\xEE\x80\x80"
        "0\xEE\x80\x81 user placeholder",
        "- first item\n12) twelve\n• dot",
        "I DON'T KNOW",
        "one\nof\nthe\n",
        "from here to there\r\nand back",
        "the iphone's case",
        "\xD8\x80"
        "http://x",
        "a\xE2\x80\x8D"
        "b \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",
        "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8 usa",
        // Spans that touch each other, the text's start or its end.
        "#a#b`c`~",
        "https://x.y#tag`code`a@b.cd/home/x",
        "@x @y",
        // Matches a later detector finds only because an earlier one's span is masked, and
        // ones it finds only on the text as it was.
        "x@y.co.www.z",
        "`a ~/p` `r`",
        "a@b.com/home/x #c`d`",
        "ΑΣ`c`Σ ΑΣ#t ΑΣ~ Σ",
        // Enough spans that placeholders have two digits, which a term of digits can match.
        "#a #b #c #d #e #f #g #h #i #j #k #l #m 10 11 12",
        // The same across lines: a text taken in parts numbers its placeholders per part.
        "`a`x\n`b`y\n`c`z",
        // Smart Case decides on the whole text whether it shouts: a part alone may decide
        // otherwise, either way.
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\nand so\nIT WENT ON AND ON TO THE END OF THE DAY.\n",
        "THIS LINE SHOUTS\nbut this one does not and goes on for a while\n",
        "all lower here\nAND THEN SHOUTING ALL THE WAY DOWN\nTO THE END\n",
        // A line feed after CR starts no sentence and no line.
        "THE CAT SAT ON\r\nTHE MAT OF THE HOUSE\r\nAND THE DOG\r\n",
        "this runs\r\nacross. next\r\none of them\r\n",
        "sentence runs\nacross lines. and then\nends here. of the",
        // List markers at the start of a part, one whose blank runs over the line feed.
        "intro line\n- first item\n12) twelve\n\xE2\x80\xA2 dot\n-\n  indented\n3.\n",
        "`CODE\nSPAN` AND MORE SHOUTING HERE\nOF THE DAY ACME LLC\n",
        // A path or link that swallows a closing backtick leaves its opening one to pair with
        // the next, so the backticks after it pair the other way round, across lines: a span
        // running on clean is taken, one reaching a blanked span is not.
        "x `~/a` y `b` z\nno ticks here\nw` v\n",
        "x `~/a` y `b` z\nsee ~/q here\nw` v `u`\n",
        "x `~/a` y `b` z\nw ~/q` v `u` T\n",
        "`https://x.io/a` b `c` d\ne` F\n`/tmp/t` g\nh `i` j\n",
        "a `b\n`~/c` d\n`e` f\n",
        // Terms written from their UTF-8 made beforehand: up to sixteen bytes, and past them.
        "SIXTEEN-BYTE-TRM and seventeen-BYTES-t, caf\xC3\xA9 CR\xC3\x88ME in \xE6\x9D\xB1\xE4\xBA\xAC "
        "over sixteen-byte-trmx ok\n",
    };
    // Terms of digits may match inside a placeholder; one with a placeholder unit across one.
    std::vector<std::u16string> digitTerms = testing::defaultTerms();
    for (std::u16string term : { u"1", u"10", u"12", u"usa" })
        digitTerms.push_back(term);
    std::vector<std::u16string> placeholderTerms = testing::defaultTerms();
    placeholderTerms.push_back(u"\uE0000");
    std::vector<std::u16string> spelledTerms { u"Sixteen-Byte-Trm", u"Seventeen-Bytes-T",
        u"Caf\u00E9 Cr\u00E8me", u"\u6771\u4EAC", u"\u6771\u4EAC\u30BF\u30EF\u30FC\u30BF" };
    for (std::string const& trap : traps) {
        std::u16string text = u16(trap);
        for (auto const& termList : { testing::defaultTerms(), digitTerms, placeholderTerms, spelledTerms }) {
            TextTransformer transformer { termList, testing::allProtections() };
            for (TextTransformKind kind : allTextTransformKinds) {
                std::u16string expected = transformer.transformReference(text, kind);
                EXPECT_EQ(u8(transformed(text, kind, termList, transformer.protectionOptions)), u8(expected))
                    << trap << " / " << u8(rawValue(kind));
                for (std::size_t partBytes : { 1, 4, 9 }) {
                    for (std::size_t threads : { 1, 3 }) {
                        EXPECT_EQ(u8(transformedFromUtf8(text, kind, termList, transformer.protectionOptions,
                                      partBytes, threads)),
                            u8(expected))
                            << trap << " / " << u8(rawValue(kind)) << " / parts of " << partBytes << " / "
                            << threads << " threads";
                        EXPECT_EQ(u8(transformedUtf8ToUtf8(text, kind, termList,
                                      transformer.protectionOptions, partBytes, threads)),
                            u8(expected))
                            << trap << " / " << u8(rawValue(kind)) << " / UTF-8 parts of " << partBytes;
                    }
                }
                for (std::size_t pieceUnits : { 2, 3, 5 })
                    EXPECT_EQ(u8(transformedInPieces(
                                  text, kind, termList, transformer.protectionOptions, pieceUnits)),
                        u8(expected))
                        << trap << " / " << u8(rawValue(kind)) << " / pieces of " << pieceUnits;
            }
        }
    }
}

TEST(FastTransform, keepsLoneSurrogatesAsTheReferenceDoes)
{
    std::u16string text = u"ab\xD800 cd\xDC00 \xDC00\xD800 usa";
    TextTransformer transformer { testing::defaultTerms(), testing::allProtections() };
    for (TextTransformKind kind : allTextTransformKinds)
        EXPECT_EQ(transformed(text, kind, transformer.protectedTerms, transformer.protectionOptions),
            transformer.transformReference(text, kind));
}

std::vector<TextTransformer::Segment> segmentsOf(TermMatcher const& matcher, std::u16string_view text)
{
    std::vector<TextTransformer::Segment> segments;
    matcher.segment(text, [&](TermMatcher::Piece const& piece) {
        segments.push_back(piece.isProtected
                ? TextTransformer::Segment::protectedTerm(std::u16string(piece.term))
                : TextTransformer::Segment::plain(
                    std::u16string(text.substr(piece.start, piece.end - piece.start))));
    });
    return segments;
}

std::vector<TextTransformer::Segment> fastSegments(std::u16string_view text,
    std::vector<std::u16string> const& terms, TermMatcher::Search search,
    TermMatcher::BlockScan scan = TermMatcher::BlockScan::wide)
{
    return segmentsOf(TermMatcher(terms, search, scan), text);
}

// Terms cut from the text itself, so that occurrences overlap, nest, share prefixes and
// suffixes and compete at one place: what the automaton's failure links must get right.
RC_GTEST_PROP(FastTerms, segmentsAsTheReferenceWithTermsCutFromTheText, ())
{
    std::u16string text = *testing::hostileText(30);
    auto cuts = *rc::gen::container<std::vector<std::pair<std::size_t, std::size_t>>>(rc::gen::pair(
        rc::gen::inRange<std::size_t>(0, text.size() + 1), rc::gen::inRange<std::size_t>(1, 12)));
    std::vector<std::u16string> terms;
    for (auto [start, length] : cuts)
        terms.push_back(text.substr(std::min(start, text.size()), length));
    auto more = *rc::gen::container<std::vector<std::u16string>>(testing::hostileTerm());
    terms.insert(terms.end(), more.begin(), more.end());
    auto expected = segmentsByProtectedTerms(text, terms);
    RC_ASSERT(fastSegments(text, terms, TermMatcher::Search::fromWordStarts) == expected);
    RC_ASSERT(
        fastSegments(text, terms, TermMatcher::Search::fromWordStarts, TermMatcher::BlockScan::classified)
        == expected);
    RC_ASSERT(fastSegments(text, terms, TermMatcher::Search::fromWordStarts, TermMatcher::BlockScan::none)
        == expected);
    RC_ASSERT(fastSegments(text, terms, TermMatcher::Search::automaton) == expected);
    // Many first units and pairs: each class of the block scan then holds several.
    for (char16_t first : std::u16string_view(u"zq7"))
        for (char16_t second = u'a'; second <= u'z'; ++second)
            terms.push_back(std::u16string { first, second, u'x' });
    RC_ASSERT(fastSegments(text, terms, TermMatcher::Search::fromWordStarts)
        == segmentsByProtectedTerms(text, terms));
}

TEST(FastTerms, segmentsAsTheReferenceAroundSurrogatesAndFoldings)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> terms;
    };
    Case const cases[] = {
        // A term may start inside a pair: the unit before it is half a pair, so an edge.
        { u"𐐀x 𐐨x", { u"Ü00x", u"Ü28x", u"x" } },
        { u"aØ00Ü00"
          u"b",
            { u"Ü00"
              u"b",
                u"b" } },
        { u"Ü00x Ø00", { u"Ü00x", u"Ø00" } },
        // Foldings that change length: an occurrence ends on a scalar's edge or not at all.
        { u"straße strasse STRASSE", { u"strasse", u"stra", u"s" } },
        // Sixteen units compared at once: a unit outside ASCII inside a term (the long s folds
        // to 's'), right after one (a letter, or an edge), or only after the first difference.
        { u"the u\u017Fa and USA and u.s. and us, all of them here and more", { u"USA", u"US", u"U.S." } },
        { u"iphone\u00E9 iphone\u2014 ipad\u00E9x inc.\u00A0 ios\u0301 words after them all",
            { u"iPhone", u"iPad", u"Inc.", u"iOS", u"in" } },
        // A text that ends inside a term's folding by its units may still hold it whole.
        { u"aß", { u"ass" } },
        { u"go straß", { u"strass", u"st" } },
        { u"ﬁne fine FINE", { u"fine", u"fi", u"ne" } },
        { u"İstanbul i̇stanbul", { u"i̇stanbul", u"İ" } },
        // The longest term wins at a place, the first of equal length, and the search goes on
        // after the occurrence it took.
        { u"app store apps store", { u"App", u"App Store", u"Store", u"pp Store", u"apps" } },
        { u"foo FOO", { u"Foo", u"foo", u"FOO" } },
        { u"a b c d", { u"a b", u"b c", u"c d", u"b", u"d" } },
        // CR LF is one character: it does not outrank a one-character term listed first.
        { u"a\r\nb", { u"\r", u"\r\n" } },
        // Scalars outside ASCII that fold onto a term's first letter start it (the Kelvin
        // sign, the long s, the dotted capital I), within runs of plain ASCII text.
        { u"weights of 5 \u212Ag and 3 kg and \u017Fsh, \u0130i \u0130stanbul go",
            { u"kg", u"ssh", u"i\u0307i" } },
        // Terms that begin outside ASCII, after ASCII and other edges, inside and outside words.
        { u"the city of \u041C\u041E\u0421\u041A\u0412\u0410 or x\u043C\u043E\u0441\u043A\u0432\u0430, "
          u"\u00C9mile and \u00E9mile's",
            { u"\u043C\u043E\u0441\u043A\u0432\u0430", u"\u00C9mile" } },
        { u"before \U00010428x and \U00010400X, then \U00010400xy", { u"\U00010400x" } },
        // An edge outside ASCII before a term, and a letter outside ASCII that is no edge.
        { u"one\u2014usa two \u00E9usa three \u00A0usa", { u"USA" } },
        // Terms that are prefixes of one another, of their own words and of the next one.
        { u"apple pie, apple pies, apples, an apple, app, applepie",
            { u"App", u"Apple", u"Apple Pie", u"Apple P" } },
        // More than four punctuation units begin terms; a term begins with a space, or a digit.
        { u"use .NET and #x or -a, (c) +1 $5 at 3M or x3M and  two spaces here and there",
            { u".NET", u"#x", u"-a", u"(c)", u"+1", u"$5", u" two", u"3M" } },
        { u"a .NET b #x", { u".net", u"#X" } },
        // The last block of a long text ends a place early: terms in it and at its last place.
        { u"one two three four five six seven eight nine ten eleven x", { u"x", u"ten", u"eleven y" } },
        { u"one two three four five six seven eight nine ten, usa", { u"usa", u"a" } },
        // A term at the very start and the very end of a text, and the whole text.
        { u"usa is usa", { u"USA" } },
        { u"USA", { u"usa" } },
    };
    for (auto const& c : cases) {
        auto expected = segmentsByProtectedTerms(c.text, c.terms);
        EXPECT_EQ(fastSegments(c.text, c.terms, TermMatcher::Search::fromWordStarts), expected) << u8(c.text);
        for (auto scan : { TermMatcher::BlockScan::classified, TermMatcher::BlockScan::none })
            EXPECT_EQ(fastSegments(c.text, c.terms, TermMatcher::Search::fromWordStarts, scan), expected)
                << u8(c.text);
        EXPECT_EQ(fastSegments(c.text, c.terms, TermMatcher::Search::automaton), expected) << u8(c.text);
    }
}

// Units outside ASCII whose folding begins with an ASCII unit (by ICU, so that a new one is
// found) start the terms they fold onto, in a text long enough for the block scan.
TEST(FastTerms, findsTermsAtEveryUnitThatFoldsOntoAscii)
{
    int checked = 0;
    for (char32_t scalar = 0x80; scalar < 0x10000; ++scalar) {
        if (U_IS_SURROGATE(scalar))
            continue;
        std::u16string unit(1, static_cast<char16_t>(scalar));
        UErrorCode status = U_ZERO_ERROR;
        char16_t buffer[8];
        int32_t length = u_strFoldCase(buffer, 8, unit.data(), 1, U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status) || length <= 0 || buffer[0] >= 0x80)
            continue;
        ++checked;
        std::vector<std::u16string> terms { std::u16string(buffer, static_cast<std::size_t>(length)) };
        std::u16string text = u"one two three " + unit + u" four five six seven eight";
        EXPECT_EQ(fastSegments(text, terms, TermMatcher::Search::fromWordStarts),
            segmentsByProtectedTerms(text, terms))
            << std::hex << static_cast<unsigned>(scalar);
    }
    EXPECT_GT(checked, 10);
}

// A list with a term longer than a walk from a place should take is searched by the
// automaton; just below, from word starts. Both find what the reference finds.
TEST(FastTerms, searchesListsWithAVeryLongTermByTheAutomaton)
{
    auto repeated = [](std::u16string_view piece, std::size_t times) {
        std::u16string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    std::u16string const atTheLimit = repeated(u"a ", 32);
    std::u16string const pastTheLimit = atTheLimit + u"b";
    EXPECT_EQ(TermMatcher({ u"usa", atTheLimit }).search(), TermMatcher::Search::fromWordStarts);
    EXPECT_EQ(TermMatcher({ u"usa", pastTheLimit }).search(), TermMatcher::Search::automaton);
    std::u16string text = repeated(u"a ", 100) + u"b " + repeated(u"a ", 40) + u"usa";
    for (std::u16string const& longTerm : { atTheLimit, pastTheLimit }) {
        std::vector<std::u16string> terms { u"usa", longTerm, u"a a" };
        EXPECT_EQ(segmentsOf(TermMatcher(terms), text), segmentsByProtectedTerms(text, terms))
            << longTerm.size();
    }
}

// Many terms, as an imported list would bring: the same segments as the reference.
TEST(FastTerms, segmentsAsTheReferenceWithThousandsOfTerms)
{
    std::vector<std::u16string> terms = testing::defaultTerms();
    for (int i = 0; i < 3000; ++i)
        terms.push_back(u"Term" + u16(std::to_string(i)) + (i % 3 ? u"" : u" Co"));
    std::u16string text;
    for (int i = 0; i < 400; ++i)
        text += u"see term" + u16(std::to_string(i * 7)) + (i % 2 ? u" co, " : u"x and the usa ");
    auto expected = segmentsByProtectedTerms(text, terms);
    EXPECT_EQ(fastSegments(text, terms, TermMatcher::Search::fromWordStarts), expected);
    EXPECT_EQ(fastSegments(text, terms, TermMatcher::Search::fromWordStarts, TermMatcher::BlockScan::none),
        expected);
    EXPECT_EQ(fastSegments(text, terms, TermMatcher::Search::automaton), expected);
}

// Title Case decides each word's route on its own (ASCII or not), finds the last word from
// the line's end and counts positions only where a term breaks into a word: lines where each
// of those shortcuts could part from the reference.
TEST(FastTitleCase, equalsReferenceAroundItsShortcuts)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> terms;
    };
    std::vector<std::u16string> const iPhone { u"iPhone" };
    Case const cases[] = {
        // a word outside ASCII among ASCII ones, and as the last word
        { u"the caf\u00E9 of the day", {} },
        { u"a walk in the caf\u00E9", {} },
        { u"of \u00FCber and \u6771\u4EAC of \U0001F44D", {} },
        { u"what is it up \u0394\u03B5\u03BB\u03C4\u03B1", {} },
        // ends in punctuation, spaces, wide spaces or a combining mark on a space
        { u"the end of.", {} },
        { u"the end of  \t ", {} },
        { u"the end of\u3000", {} },
        { u"the end of \u0301", {} },
        { u"the end of\u00A0\u2028 \u0301 ", {} },
        { u"the end \u0600 ", {} },
        { u"up\r\n", {} },
        // one-word lines and lines without words
        { u"of\nthe\n\u00E9\nA\n \u0301\n\u3000\n", {} },
        // combining marks, joiners and emoji right after an ASCII word, or before one
        { u"the e\u0301 of a\u0301 and of", {} },
        { u"in of\u0301 the", {} },
        { u"to the\U0001F44D of and\u200D to", {} },
        { u"by \u0301of the for", {} },
        { u"the \u0600of to", {} },
        // terms as whole words, inside words and at the end of words
        { u"the iphone of the iphone", iPhone },
        { u"of the iphone's of", iPhone },
        { u"to iphone. of iphone.", iPhone },
        { u"a and'iphone", iPhone },
        { u"x iphone'of y", iPhone },
        { u"of iphone'of the iphone'to", iPhone },
        { u"a iphone.of", iPhone },
        { u"of\u2026usa\u2026of the usa\u2026", { u"USA" } },
        { u"the\u00A0usa\u00A0of", { u"USA" } },
        { u"of \U0001F44Dusa\U0001F44D of \uE000usa", { u"USA" } },
        { u"x the\u00A0iphone the", iPhone },
        { u"of the app store of", { u"App Store" } },
        { u"an as 's", { u"'s" } },
        { u"of and\U0001F44Dfi", { u"fi" } },
        { u"of an xy", { u"x y", u"xy" } },
        { u"of the a\nb of", { u"a\nb" } },
    };
    for (auto const& c : cases) {
        TextTransformer transformer { c.terms, testing::allProtections() };
        EXPECT_EQ(
            u8(transformed(c.text, TextTransformKind::titleCase, c.terms, transformer.protectionOptions)),
            u8(transformer.transformReference(c.text, TextTransformKind::titleCase)))
            << u8(c.text);
    }
}

// Terms cut from the text itself land inside words, across lines and next to one another:
// the line positions then run ahead of the line's own count.
RC_GTEST_PROP(FastTitleCase, equalsReferenceWithTermsCutFromTheText, ())
{
    std::u16string text = *testing::hostileText(30);
    auto cuts = *rc::gen::container<std::vector<std::pair<std::size_t, std::size_t>>>(rc::gen::pair(
        rc::gen::inRange<std::size_t>(0, text.size() + 1), rc::gen::inRange<std::size_t>(1, 8)));
    std::vector<std::u16string> terms;
    for (auto [start, length] : cuts)
        terms.push_back(text.substr(std::min(start, text.size()), length));
    TextTransformer transformer { terms, TextProtectionOptions {} };
    RC_ASSERT(u8(transformed(text, TextTransformKind::titleCase, terms, transformer.protectionOptions))
        == u8(transformer.transformReference(text, TextTransformKind::titleCase)));
}

// The benchmark's own text, long enough for every buffer and early exit of the fast path and
// for the pieces a part is made in, mixed and shouted: what is measured there is also what
// the reference gives.
TEST(FastTransform, equalsReferenceOnTheBenchmarkText)
{
    std::u16string mixed = bench::mixedText(60000);
    std::u16string shouted;
    appendUppercased(shouted, mixed);
    TextTransformer transformer { defaultProtectedTerms(), TextProtectionOptions {} };
    for (std::u16string const* text : { &mixed, &shouted }) {
        for (TextTransformKind kind : allTextTransformKinds) {
            std::u16string expected = transformer.transformReference(*text, kind);
            EXPECT_TRUE(transformed(*text, kind, transformer.protectedTerms, transformer.protectionOptions)
                == expected)
                << u8(rawValue(kind));
            EXPECT_TRUE(transformedFromUtf8(
                            *text, kind, transformer.protectedTerms, transformer.protectionOptions, 5000)
                == expected)
                << u8(rawValue(kind)) << " from UTF-8";
            EXPECT_TRUE(transformedInPieces(
                            *text, kind, transformer.protectedTerms, transformer.protectionOptions, 1000)
                == expected)
                << u8(rawValue(kind)) << " in pieces";
            // One part, made and encoded a few lines at a time.
            EXPECT_TRUE(transformedUtf8ToUtf8(*text, kind, transformer.protectedTerms,
                            transformer.protectionOptions, defaultPartBytes, 3)
                == expected)
                << u8(rawValue(kind)) << " to UTF-8";
        }
    }
}

// Long texts, where the capital count may stop early: the answer must still be the full count's.
TEST(FastSmartCase, decidesAllCapsProseOfLongTextsAsTheFullCount)
{
    auto repeated = [](std::u16string_view piece, std::size_t times) {
        std::u16string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    std::vector<std::u16string> texts {
        repeated(u"abc ", 750) + repeated(u"ABCDEFGHIJ ", 1800), // lowercase first, 95% capitals
        repeated(u"a", 3000) + repeated(u"A", 17000), // exactly 85% capitals
        repeated(u"a", 3001) + repeated(u"A", 16999), // just below
        repeated(u"The Quick \u00C9t\u00E9 fox. ", 2000), // ordinary mixed case
        repeated(u"\u00C9T\u00C9 \U0001D400X ", 3000) + repeated(u"b", 100),
    };
    for (std::u16string const& text : texts)
        EXPECT_EQ(isAllCapsProse(text), wordloom::isAllCapsProse(text)) << text.size();
}

// The counts step by step: line breaks made line feeds, then pieces, words and characters.
TextStatistics statisticsStepByStep(std::u16string_view text)
{
    std::u16string normalised;
    for (std::size_t i = 0; i < text.size(); ++i) {
        normalised.push_back(text[i] == u'\r' ? u'\n' : text[i]);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    auto lines = static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), u'\n')) + 1;
    return { lines, wordsSeparatedByWhitespace(normalised).size(), characterCount(normalised) };
}

RC_GTEST_PROP(FastStatistics, equalsTheCountsStepByStep, ())
{
    std::u16string text = *testing::hostileText(60);
    RC_ASSERT(statistics(text) == statisticsStepByStep(text));
    RC_ASSERT(TextStatistics(text) == statisticsStepByStep(text));
}

} // namespace
} // namespace wordloom::fast
