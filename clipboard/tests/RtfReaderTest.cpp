// SPDX-License-Identifier: MIT
#include "clipboard/RtfReader.h"

#include "clipboard/tests/ReaderCases.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <unicode/utf16.h>

namespace wordloom {
namespace {

using RtfCase = testing::ReaderCase;

// Fixture with no state of its own: it only carries one row of the table into the test body. The
// tests in this suite cover accepted documents with known text, inputs that must be refused, the
// limit on nested groups, a large document, and random text that is escaped and read back.
class RtfReaderText : public ::testing::TestWithParam<RtfCase> { };

// Runs once per row. The helper fails when the reader returns nothing, so a row can only describe
// a document that is accepted; refusals belong in RefusesWhatIsNotRtf.
TEST_P(RtfReaderText, ReadsPlainText)
{
    testing::expectReadAs(plainTextFromRtf(GetParam().document), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Documents, RtfReaderText,
    ::testing::Values(
        RtfCase { "Tables",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}"
            "\\f0\\fs24 Hello\\par World}",
            u"Hello\nWorld" },
        RtfCase { "LineAndTab", "{\\rtf1 a\\line b\\tab c}", u"a\nb\tc" },
        RtfCase { "DelimiterSpaceOnly", "{\\rtf1 \\b bold\\b0  two\\fs-24 x}", u"bold twox" },
        RtfCase { "SourceLineBreaksAreNotText", "{\\rtf1 a\nb\r\nc}", u"abc" },
        RtfCase { "EscapedLineBreakIsParagraph", "{\\rtf1 a\\\nb}", u"a\nb" },
        RtfCase { "Escapes", "{\\rtf1 \\{x\\} \\\\ y}", u"{x} \\ y" },
        RtfCase { "Typography",
            "{\\rtf1 \\lquote a\\rquote  \\ldblquote b\\rdblquote \\endash\\emdash\\bullet\\~\\_}",
            u"\u2018a\u2019 \u201Cb\u201D\u2013\u2014\u2022\u00A0\u2011" },
        RtfCase { "DefaultCodePage", "{\\rtf1\\ansi caf\\'e9 \\'80}", u"caf\u00E9 \u20AC" },
        RtfCase { "DocumentCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"\u041F\u0440\u0438" },
        RtfCase { "MacCodePage", "{\\rtf1\\mac \\'8e}", u"\u00E9" },
        // The trail byte of a double-byte character may be written as a plain letter.
        RtfCase {
            "DoubleByteCodePage", "{\\rtf1\\ansi\\ansicpg932 \\'83e\\'83X\\'83g}", u"\u30C6\u30B9\u30C8" },
        RtfCase { "UnicodeSkipsFallback", "{\\rtf1\\uc1 \\u233e\\uc2 \\u233\\'e9\\'e9x}", u"\u00E9\u00E9x" },
        RtfCase { "UnicodeWithoutFallback", "{\\rtf1\\uc0 \\u8364 x}", u"\u20ACx" },
        RtfCase { "NegativeUnicode", "{\\rtf1 \\u-3913?}", u"\uF0B7" },
        RtfCase { "SurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600" },
        RtfCase { "LoneSurrogate", "{\\rtf1\\uc0 \\u-10179 x}", u"\uFFFDx" },
        RtfCase { "OutOfRangeUnicode", "{\\rtf1\\uc0 \\u99999 x\\u-40000 y}", u"\uFFFDx\uFFFDy" },
        RtfCase { "UnicodeWithoutValueIgnored", "{\\rtf1 a\\u b}", u"ab" },
        RtfCase { "SkipCountBelongsToGroup", "{\\rtf1\\uc1{\\uc3\\u233 abc}\\u233 xd}", u"\u00E9\u00E9d" },
        RtfCase { "GroupEndStopsFallback", "{\\rtf1\\uc2\\u233{b}c}", u"\u00E9bc" },
        RtfCase { "IgnorableDestinations", "{\\rtf1{\\*\\generator Riched20;}{\\*\\unknown x{y}}A}", u"A" },
        RtfCase { "SkippedGroups",
            "{\\rtf1{\\info{\\title T}{\\author X}}{\\stylesheet{\\s0 Normal;}}{\\header H}{\\footerr F}"
            "{\\pict\\pngblip 0011}B}",
            u"B" },
        RtfCase { "FieldShowsItsResult", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
            u"link" },
        RtfCase { "BinaryDataSkipped", "{\\rtf1 a\\bin3 }{x b}", u"a b" },
        RtfCase { "HugeBinarySkipsToTheEnd", "{\\rtf1 a\\bin99999999999999999999 b}", u"a" },
        RtfCase { "TableCells", "{\\rtf1 a\\cell b\\cell\\row c}", u"a\tb\nc" },
        RtfCase { "UnclosedDocument", "{\\rtf1 abc", u"abc" },
        RtfCase { "TextAfterTheDocumentIgnored", "{\\rtf1 a}b}", u"a" },
        RtfCase { "ControlWordCutAtTheEnd", "{\\rtf1 a\\", u"a" },
        RtfCase { "HexCutAtTheEnd", "{\\rtf1 a\\'4", u"a" }, RtfCase { "EmptyDocument", "{\\rtf1}", u"" },
        RtfCase { "LeadingWhitespace", "\r\n {\\rtf1 x}", u"x" },
        // A terminal would act on these: escape, bell, control sequence introducer, next line.
        RtfCase { "ControlCharactersDropped",
            "{\\rtf1\\uc0 a\\'1b[31mb\\u7 c\\u27 d\\u155 e\\'9b f\\u133 g\\'07\\tab h\\u11 i\\par}",
            u"a[31mbcde\u203A fg\th\vi\n" }),
    testing::readerCaseName);

// A refusal is an empty optional, which differs from the empty text that "{\rtf1}" yields.
TEST(RtfReader, RefusesWhatIsNotRtf)
{
    // Whitespace before the opening brace is accepted (LeadingWhitespace), but not between the
    // brace and \rtf1. The input is streamed so that a failure names it.
    for (std::string_view bytes : { "", "plain text", "{\\rtfx1 a}", "{\\rt a}", "\\rtf1 a}", "{ \\rtf1 a}" })
        EXPECT_FALSE(plainTextFromRtf(bytes).has_value()) << bytes;
}

// Builds exactly depth groups, the document's own included: depth 3 gives "{\rtf1 {{x}}}". The
// depth must be at least 1, because depth - 1 is unsigned and would wrap around at 0.
std::string nestedGroups(std::size_t depth)
{
    return "{\\rtf1 " + std::string(depth - 1, '{') + "x" + std::string(depth, '}');
}

TEST(RtfReader, NestingIsBounded)
{
    // The limit is inclusive: the maximum depth still reads, one more group is refused.
    EXPECT_EQ(plainTextFromRtf(nestedGroups(rtfMaximumGroupDepth)), u"x");
    EXPECT_FALSE(plainTextFromRtf(nestedGroups(rtfMaximumGroupDepth + 1)).has_value());
    EXPECT_FALSE(plainTextFromRtf(nestedGroups(100'000)).has_value());
    // A missing closing brace alone is no reason to refuse (UnclosedDocument), so here it must be
    // the depth that does it.
    EXPECT_FALSE(plainTextFromRtf("{\\rtf1 " + std::string(100'000, '{')).has_value());
}

TEST(RtfReader, LargeDocumentIsReadCompletely)
{
    std::string rtf = "{\\rtf1\\ansi ";
    // Each round adds a nested group, a hex escape and a raw line break, which is not text; only
    // \par yields the newline.
    for (int i = 0; i < 200'000; ++i)
        rtf += "Line {\\b bold} caf\\'e9\\par\n";
    rtf += "}";
    auto text = plainTextFromRtf(rtf);
    ASSERT_TRUE(text.has_value());
    // A line comes to 15 UTF-16 units, so 3,000,000 are expected; a line lost or cut short
    // anywhere changes the sum.
    EXPECT_EQ(text->size(), 200'000u * std::u16string_view(u"Line bold caf\u00E9\n").size());
}

// Text written the way an RTF writer escapes it reads back unchanged.
std::string rtfFromText(std::u16string const& text)
{
    std::string rtf = "{\\rtf1\\ansi\\uc1 ";
    for (char16_t unit : text) {
        if (unit == u'\\' || unit == u'{' || unit == u'}')
            rtf += { '\\', static_cast<char>(unit) };
        else if (unit == u'\n')
            rtf += "\\par\n";
        else if (unit == u'\t')
            rtf += "\\tab ";
        else if (unit >= 0x20 && unit < 0x7F)
            rtf += static_cast<char>(unit);
        else
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
    }
    return rtf + "}";
}

// The first generator makes the characters with special handling come up often. The upper ends of
// the ranges are exclusive, so 0x7F and the surrogates from 0xD800 to 0xDFFF are never produced.
RC_GTEST_PROP(RtfReader, EscapedTextReadsBack, ())
{
    // Control characters are left out on purpose (ControlCharactersDropped); C1 starts at 0x80.
    auto codePoints = *rc::gen::container<std::vector<char32_t>>(rc::gen::oneOf(
        rc::gen::elementOf(std::vector<char32_t> { U'\\', U'{', U'}', U'\n', U'\t', U' ', U'?', U'a' }),
        rc::gen::inRange<char32_t>(0x20, 0x7F), rc::gen::inRange<char32_t>(0xA0, 0xD800),
        rc::gen::inRange<char32_t>(0xE000, 0x110000)));
    std::u16string text;
    for (char32_t c : codePoints) {
        char16_t units[2];
        int length = 0;
        // Writes one or two units and advances length. The macro checks neither the code point nor
        // the room left, so it relies on the generator's ranges and the two-unit buffer.
        U16_APPEND_UNSAFE(units, length, c);
        text.append(units, static_cast<std::size_t>(length));
    }
    RC_ASSERT(plainTextFromRtf(rtfFromText(text)) == std::optional(text));
}

} // namespace
} // namespace wordloom
