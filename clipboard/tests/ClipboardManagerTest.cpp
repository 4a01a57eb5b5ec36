// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardManager.h"

#include "platform/memory/MemoryPasteboard.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using Contents = std::map<std::string, std::string>;

// Checks how clipboard contents become text, and when the clipboard may be rewritten. The
// parameterised cases load an in-memory pasteboard and compare the strict, lenient and HTML reads
// with the expected text, where an empty optional means that the read must find nothing. The
// remaining tests cover the rich-type check, clearing of formatting, writing and the two text
// helpers. The pasteboard's change count shows whether a call wrote to it: reads and refused
// clears must leave it as it was.
constexpr std::string_view brokenRtf = "not rtf at all";

std::string plain()
{
    return std::string(PasteboardType::string);
}
std::string rtf()
{
    return std::string(PasteboardType::rtf);
}
std::string html()
{
    return std::string(PasteboardType::html);
}

struct ReadCase {
    char const* name;
    Contents contents;
    std::optional<std::u16string> strict;
    std::optional<std::u16string> lenient;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of dumping the
// raw bytes of the struct.
void PrintTo(ReadCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ReadText : public testing::TestWithParam<ReadCase> { };

TEST_P(ReadText, FirstRepresentationDecides)
{
    MemoryPasteboard pasteboard;
    pasteboard.setContents(GetParam().contents);
    ClipboardManager manager(pasteboard);
    // Reading must not count as a change in either mode, so the count is compared again after both
    // reads.
    auto before = pasteboard.changeCount();
    EXPECT_EQ(manager.readText(ReadMode::strict), GetParam().strict);
    EXPECT_EQ(manager.readText(ReadMode::lenient), GetParam().lenient);
    EXPECT_EQ(pasteboard.changeCount(), before);
}

// The order of preference is plain text, RTF, then HTML, and HTML is used in lenient mode alone. A
// representation that is present but blank still decides: plain text of three spaces hides the
// rich forms, so strict finds nothing and lenient returns the spaces. RTF that cannot be read is
// passed over instead, which is how the broken case reaches h in lenient mode.
INSTANTIATE_TEST_SUITE_P(Clipboards, ReadText,
    testing::Values(ReadCase { "PlainText", { { plain(), " a \n" } }, u" a \n", u" a \n" },
        ReadCase { "BlankPlainTextHidesRichText",
            { { plain(), "   " }, { rtf(), "{\\rtf1 r}" }, { html(), "<p>h</p>" } }, std::nullopt, u"   " },
        ReadCase { "EmptyPlainText", { { plain(), "" }, { html(), "<p>h</p>" } }, std::nullopt, u"" },
        ReadCase { "Rtf", { { rtf(), "{\\rtf1 a\\par b}" }, { html(), "<p>h</p>" } }, u"a\nb", u"a\nb" },
        ReadCase { "BlankRtf", { { rtf(), "{\\rtf1 \\par}" }, { html(), "<p>h</p>" } }, std::nullopt, u"\n" },
        ReadCase { "BrokenRtfFallsToHtml", { { rtf(), std::string(brokenRtf) }, { html(), "<p>h</p>" } },
            std::nullopt, u"h" },
        ReadCase { "HtmlOnly", { { html(), "<p>h &amp; i</p>" } }, std::nullopt, u"h & i" },
        ReadCase { "ImageOnly", { { "public.png", "\x89PNG" } }, std::nullopt, std::nullopt },
        ReadCase { "Empty", {}, std::nullopt, std::nullopt }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

struct HtmlCase {
    char const* name;
    Contents contents;
    std::optional<std::u16string> text;
};

void PrintTo(HtmlCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ReadHtmlText : public testing::TestWithParam<HtmlCase> { };

TEST_P(ReadHtmlText, HtmlThenPlainTextThatLooksLikeHtml)
{
    MemoryPasteboard pasteboard;
    pasteboard.setContents(GetParam().contents);
    EXPECT_EQ(ClipboardManager(pasteboard).readHTMLText(), GetParam().text);
}

// HTML that renders blank gives way to plain text, which needs an opening angle bracket, wherever
// it stands, to be parsed as HTML. A result that is still blank counts as none, such as the line
// feed from a lone br element.
INSTANTIATE_TEST_SUITE_P(Clipboards, ReadHtmlText,
    testing::Values(HtmlCase { "Html", { { html(), "<b>x</b>" }, { plain(), "<i>y</i>" } }, u"x" },
        HtmlCase { "Untrimmed", { { html(), "<pre> x </pre>" } }, u" x " },
        HtmlCase {
            "BlankHtmlFallsToPlainText", { { html(), "<img src=a.png>" }, { plain(), "<i>y</i>" } }, u"y" },
        HtmlCase { "PlainTextAsHtml", { { plain(), "<b>x</b>" } }, u"x" },
        HtmlCase { "BracketsInAnyOrder", { { plain(), "b > a <" } }, u"b > a <" },
        HtmlCase { "NoOpeningBracket", { { plain(), "a > b" } }, std::nullopt },
        HtmlCase { "BlankPlainTextAsHtml", { { plain(), "<br>" } }, std::nullopt },
        HtmlCase { "BlankHtmlAndNoPlainText", { { html(), "<p> </p>" } }, std::nullopt },
        HtmlCase { "RtfIsNotHtml", { { rtf(), "{\\rtf1 <b>x</b>}" } }, std::nullopt }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

// A clipboard whose plain text is any UTF-16, which a byte-backed one cannot hold.
class PlainTextPasteboard final : public Pasteboard {
public:
    explicit PlainTextPasteboard(std::u16string text)
        : m_text(std::move(text))
    {
    }
    std::vector<std::string> types() override { return { plain() }; }
    std::optional<std::u16string> stringForType(std::string_view type) override
    {
        return type == PasteboardType::string ? std::optional(m_text) : std::nullopt;
    }
    // Offers no bytes, so readHTMLText has to go through the plain text.
    std::optional<std::string> dataForType(std::string_view) override { return std::nullopt; }
    void clearContents() override { }
    bool setString(std::u16string_view, std::string_view) override { return false; }
    long changeCount() override { return 0; }

private:
    std::u16string m_text;
};

TEST(ClipboardManager, PlainTextWithoutUtf8FormIsNotReadAsHtml)
{
    // A lone high surrogate cannot be encoded as UTF-8, so the read finds nothing rather than a
    // damaged text. The surrogate pair of U+1F600 below does convert.
    PlainTextPasteboard broken(u"<b>x\xD800</b>");
    EXPECT_EQ(ClipboardManager(broken).readHTMLText(), std::nullopt);
    PlainTextPasteboard paired(u"<b>x\U0001F600</b>");
    EXPECT_EQ(ClipboardManager(paired).readHTMLText(), u"x\U0001F600");
}

TEST(ClipboardManager, RichTextTypesAreExactNames)
{
    EXPECT_EQ(ClipboardManager::richTextTypes.size(), 8u);
    for (auto type : ClipboardManager::richTextTypes)
        EXPECT_TRUE(ClipboardManager::containsRichText({ plain(), std::string(type) })) << type;
    // Near misses: a trailing space, another letter case, and a MIME name in place of a pasteboard
    // type. None of them may count as rich.
    for (std::string type : { plain(), std::string("Apple HTML pasteboard type "),
             std::string("apple html pasteboard type"), std::string("text/html"), std::string("public.png") })
        EXPECT_FALSE(ClipboardManager::containsRichText({ type })) << type;
    EXPECT_FALSE(ClipboardManager::containsRichText({}));
}

TEST(ClipboardManager, ClearFormattingLeavesPlainTextAlone)
{
    MemoryPasteboard pasteboard;
    // The CRLF helps to show that nothing was written: a clear would have turned it into a single
    // line feed.
    pasteboard.setContents({ { plain(), "a\r\nb" }, { "public.png", "x" } });
    auto before = pasteboard.changeCount();
    EXPECT_FALSE(ClipboardManager(pasteboard).clearFormattingIfRich());
    EXPECT_EQ(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboard.stringForType(PasteboardType::string), u"a\r\nb");
}

TEST(ClipboardManager, ClearFormattingWritesNormalizedPlainText)
{
    MemoryPasteboard pasteboard;
    // The legacy HTML name is enough to make the clipboard rich, while the text written comes from
    // the plain representation, not from the markup.
    pasteboard.setContents({ { "Apple HTML pasteboard type", "<b>x</b>" }, { plain(), "a\r\nb" } });
    EXPECT_TRUE(ClipboardManager(pasteboard).clearFormattingIfRich());
    EXPECT_EQ(pasteboard.types(), std::vector { plain() });
    EXPECT_EQ(pasteboard.stringForType(PasteboardType::string), u"a\nb");

    // With no plain text present, the text comes from the RTF, whose par becomes a line feed.
    pasteboard.setContents({ { rtf(), "{\\rtf1 one\\par two}" } });
    EXPECT_TRUE(ClipboardManager(pasteboard).clearFormattingIfRich());
    EXPECT_EQ(pasteboard.types(), std::vector { plain() });
    EXPECT_EQ(pasteboard.stringForType(PasteboardType::string), u"one\ntwo");
}

TEST(ClipboardManager, ClearFormattingKeepsRichTextWithoutText)
{
    // Clearing here would destroy the content and put nothing useful in its place, so each
    // clipboard must survive whole. In the first one the HTML does contain x, but the blank plain
    // text decides.
    for (Contents contents : { Contents { { html(), "<p>x</p>" }, { plain(), " \n " } },
             Contents { { std::string(PasteboardType::rtfd), "rtfd" } },
             Contents { { rtf(), "{\\rtf1 \\par}" } }, Contents { { rtf(), std::string(brokenRtf) } } }) {
        MemoryPasteboard pasteboard;
        pasteboard.setContents(contents);
        auto before = pasteboard.changeCount();
        EXPECT_FALSE(ClipboardManager(pasteboard).clearFormattingIfRich()) << contents.begin()->second;
        EXPECT_EQ(pasteboard.changeCount(), before);
        EXPECT_EQ(pasteboard.types().size(), contents.size());
    }
}

TEST(ClipboardManager, WritePlainTextLeavesOneRepresentation)
{
    MemoryPasteboard pasteboard;
    pasteboard.setContents({ { html(), "<p>x</p>" }, { rtf(), "{\\rtf1 x}" }, { plain(), "x" } });
    auto before = pasteboard.changeCount();
    // Written as given: the CRLF stays, unlike in the text that clearFormattingIfRich writes.
    ClipboardManager(pasteboard).writePlainText(u"caf\u00E9\r\n");
    EXPECT_NE(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboard.types(), std::vector { plain() });
    EXPECT_EQ(pasteboard.stringForType(PasteboardType::string), u"caf\u00E9\r\n");
}

TEST(ClipboardManager, NormalizeLineBreaks)
{
    struct Case {
        std::u16string_view text;
        std::u16string_view normalized;
    };
    // CRLF is one break, and a CR or LF alone is one each. The fourth text reads as CR, CRLF, LF,
    // CR and so gives four line feeds, whereas LF then CR is two breaks.
    for (auto [text, normalized] : { Case { u"", u"" }, Case { u"a\r\nb", u"a\nb" },
             Case { u"a\rb\r", u"a\nb\n" }, Case { u"\r\r\n\n\r", u"\n\n\n\n" }, Case { u"\n\r", u"\n\n" },
             Case { u"a\u2028b\u0085c\u2029", u"a\u2028b\u0085c\u2029" } })
        EXPECT_EQ(ClipboardManager::normalizeLineBreaks(text), normalized) << utf8FromUtf16(text);
}

TEST(ClipboardManager, BlankMeansOnlySpacesAndNewlines)
{
    for (std::u16string_view blank :
        { u"", u" ", u"\n\r\u000B\u000C\u0085", u"\u00A0\u2028\u2029\u3000\u2003" })
        EXPECT_TRUE(ClipboardManager::isBlank(blank)) << utf8FromUtf16(blank);
    // A tab or U+200B is not in the set, so a text made of one alone is not blank.
    for (std::u16string_view text : { u" a ", u"\u200B", u"\t", u"\u00A0.\u00A0" })
        EXPECT_FALSE(ClipboardManager::isBlank(text)) << utf8FromUtf16(text);
}

} // namespace
} // namespace wordloom
