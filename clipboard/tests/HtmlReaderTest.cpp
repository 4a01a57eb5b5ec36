// SPDX-License-Identifier: MIT
#include "clipboard/HtmlReader.h"

#include "clipboard/tests/ReaderCases.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace wordloom {
namespace {

using HtmlCase = testing::ReaderCase;

// Checks the plain text that the HTML reader makes of documents, from small pieces of markup to
// broken, deeply nested and very large input. The table cases go through a shared comparison
// helper, and the tests after it call the reader directly, some with the encoding fixed to UTF-8.
// The last test watches a file through inotify to show that reading a document does not open the
// resources it names.
class HtmlReaderText : public ::testing::TestWithParam<HtmlCase> { };

TEST_P(HtmlReaderText, RendersPlainText)
{
    testing::expectReadAs(plainTextFromHtml(GetParam().document), GetParam().text);
}

// Block ends separate pieces of text, so neighbouring ends do not add up and the last one leaves
// no trailing line feed, while each br counts by itself. White space collapses outside pre, and
// the effect of pre must end with it even if it is empty. In the first Shift_JIS case the lead
// byte 0x81 is followed by a space, which is no valid trail byte: the lead byte becomes U+FFFD and
// the space survives.
INSTANTIATE_TEST_SUITE_P(Documents, HtmlReaderText,
    ::testing::Values(HtmlCase { "InlineOnly", "<b>x</b>", u"x" },
        HtmlCase { "BlocksEndLines", "<p>a</p><p>b</p><h1>c</h1>", u"a\nb\nc" },
        HtmlCase { "NestedBlocks", "<div>a<div>b</div>c</div>", u"a\nb\nc" },
        HtmlCase { "LineBreaks", "a<br>b<br><br>c<br>", u"a\nb\n\nc\n" },
        HtmlCase { "Entities", "&lt;a&gt; &amp; &eacute;&#233;&#x20AC; &nbsp;x &bogus;",
            u"<a> & \u00E9\u00E9\u20AC \u00A0x &bogus;" },
        HtmlCase { "WhiteSpaceCollapses", "  a \n\t b  <span>c </span> <span> d</span>\n", u"a b c d" },
        HtmlCase { "SpaceAtBlockEdgesDropped", "<p> a </p>\n  <p>\n b\n</p>", u"a\nb" },
        HtmlCase { "InvisibleContentDropped",
            "<html><head><title>T</title><style>p{color:red}</style></head>"
            "<body>x<script>var a = "
            "'<p>y</p>';</script>y<noscript>n</noscript><template>t</template></body></html>",
            u"xy" },
        HtmlCase { "CommentsDropped", "a<!-- b -->c", u"ac" },
        HtmlCase { "Preformatted", "<p>x</p><pre>\n a  b\n\tc</pre><p>z</p>", u"x\n a  b\n\tc\nz" },
        HtmlCase { "EmptyPreformatted", "<pre></pre>a  b", u"a b" },
        HtmlCase { "TableCells",
            "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th><td> d </td></tr></table>", u"a\tb\nc\td" },
        HtmlCase { "ListItems", "<ul><li>one<li>two</ul>after", u"one\ntwo\nafter" },
        HtmlCase { "BrokenMarkup", "<p>a<b>b</i></div>c", u"abc" },
        HtmlCase { "ImageOnly", "<img src=\"a.png\" alt=\"pic\">", u"" },
        HtmlCase {
            "DeclaredCharset", "<meta charset=\"windows-1252\"><p>caf\xe9 \x80</p>", u"caf\u00E9 \u20AC" },
        HtmlCase { "Utf8WithoutDeclaration", "<p>caf\xc3\xa9</p>", u"caf\u00E9" },
        // Only the bytes that do not decode are lost, not the rest of the document.
        HtmlCase { "DeclaredCharsetBrokenLater",
            "<meta charset=\"shift_jis\"><p>hello w\x81 orld \x82\xa0 end</p>",
            u"hello w\uFFFD orld \u3042 end" },
        HtmlCase { "DeclaredCharsetBrokenAtTheEnd", "<meta charset=\"shift_jis\"><p>a\x81", u"a\uFFFD" },
        HtmlCase { "ControlCharactersDropped",
            "<p>a&#x1b;[31mb&#7;c&#x9b;d&#27;e\x1b"
            "f&#x85;g\x7fh&#x9;i</p><pre>k\tl\nm</pre>",
            u"a[31mbcdefg\x7fh i\nk\tl\nm" }),
    testing::readerCaseName);

TEST(HtmlReader, OwnTextIsAlwaysUtf8)
{
    // If the Latin-1 declaration were followed, the two bytes of the accented letter would become
    // two characters. The encoding argument overrides it.
    auto text = plainTextFromHtml("<meta charset=\"iso-8859-1\"><p>caf\xc3\xa9</p>", HtmlEncoding::utf8);
    EXPECT_EQ(text, u"caf\u00E9");
}

TEST(HtmlReader, UndecodableBytesCostOnlyThemselves)
{
    EXPECT_EQ(plainTextFromHtml("<p>a\xff\xfe b</p>", HtmlEncoding::utf8), u"a\uFFFD\uFFFD b");
    EXPECT_EQ(plainTextFromHtml("<p>a &\xff b</p>"), u"a &\uFFFD b");
}

TEST(HtmlReader, ByteOrderMarkDecidesEncoding)
{
    using namespace std::string_view_literals;
    // The literal needs its sv suffix: as a plain C string it would end at the first NUL byte of
    // the UTF-16LE text.
    auto text = plainTextFromHtml("\xff\xfe<\0p\0>\0h\0i\0<\0/\0p\0>\0"sv);
    EXPECT_EQ(text, u"hi");
}

TEST(HtmlReader, TextPastTheNestingLimitIsKeptFlat)
{
    auto nested = [](std::size_t depth, std::string_view inner, std::string_view after = {}) {
        std::string html;
        for (std::size_t i = 0; i < depth; ++i)
            html += "<span>";
        html.append(inner);
        for (std::size_t i = 0; i < depth; ++i)
            html += "</span>";
        return html.append(after);
    };
    // html and body are implied around the spans.
    EXPECT_EQ(plainTextFromHtml(nested(htmlMaximumElementDepth - 2, "x")), u"x");
    // Here the innermost spans lie past the limit, yet b is kept and the text after the spans
    // still follows it.
    EXPECT_EQ(plainTextFromHtml("a" + nested(htmlMaximumElementDepth, "b", " c")), u"ab c");
    EXPECT_EQ(plainTextFromHtml(nested(300, "deep <b>text</b>", " after")), u"deep text after");
    // Past the limit, blocks still end lines, entities are decoded and hidden content stays out.
    EXPECT_EQ(plainTextFromHtml(nested(300,
                  "<div>a &amp; &#x41;&eacute; &bogus; 1 < 2<!-- c>x --></div><p title=\"x>y\">b<br>c</p>"
                  "<script>x</p>y</script>z<style>s</style>&#x1b;")),
        u"a & A\u00E9 &bogus; 1 < 2\nb\nc\nz");
    // The script is never closed, so its text must stay hidden up to the end of the input.
    EXPECT_EQ(
        plainTextFromHtml(std::string(htmlMaximumElementDepth, ' ') + nested(400, "<script>hidden")), u"");
}

TEST(HtmlReader, HostileNestingEndsWithTextOrNone)
{
    // Builds 200,000 open elements. The text is not examined below: what counts is that the reader
    // returns.
    std::string deep;
    for (int i = 0; i < 100'000; ++i)
        deep += "<div><span>";
    deep += "x";
    plainTextFromHtml(deep);
    plainTextFromHtml(deep + std::string(200'000, '>') + "</div></span></p>" + deep);
    std::string closing;
    for (int i = 0; i < 100'000; ++i)
        closing += "</div>";
    // Surplus end tags must neither drop the text after them nor add line breaks.
    EXPECT_EQ(plainTextFromHtml("<div>a</div>" + closing + "b"), u"a\nb");
}

TEST(HtmlReader, LargeDocumentIsReadCompletely)
{
    std::string html = "<html><body>";
    for (int i = 0; i < 200'000; ++i)
        html += "<p>Line <b>bold</b> &amp; more</p>\n";
    auto text = plainTextFromHtml(html + "</body></html>");
    ASSERT_TRUE(text.has_value());
    // Each paragraph gives 17 units with its line feed and the last one has no line feed, so
    // 3,399,999 units are expected.
    EXPECT_EQ(text->size(), 200'000u * std::u16string_view(u"Line bold & more\n").size() - 1);
}

// Every way a document can name a resource, pointed at a file that is watched for opening.
TEST(HtmlReader, OpensNoFile)
{
    // The process id keeps test runs side by side from sharing the file.
    auto path = std::filesystem::temp_directory_path() / ("wordloom-html-" + std::to_string(getpid()));
    // The temporary stream closes at the end of the statement, so this opening of the file comes
    // before the watch.
    std::ofstream(path) << "<p>secret</p>";
    auto url = "file://" + path.string();
    int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, path.c_str(), IN_OPEN | IN_ACCESS), 0);

    std::string html = "<!DOCTYPE html SYSTEM \"" + url + "\"><html><head><link rel=stylesheet href=\"" + url
        + "\"><base href=\"" + url + "\"><script src=\"" + url + "\"></script></head><body><img src=\"" + url
        + "\"><iframe src=\"" + url + "\"></iframe><object data=\"" + url
        + "\"></object><img src=\"file:///dev/zero\">x</body></html>";
    EXPECT_EQ(plainTextFromHtml(html), u"x");
    EXPECT_EQ(plainTextFromHtml(html, HtmlEncoding::utf8), u"x");

    std::array<char, 4096> events {};
    // On a non-blocking descriptor, read returns -1 at once when no event is queued, so a positive
    // count means that the file was touched.
    EXPECT_LE(read(watcher, events.data(), events.size()), 0) << "the document's resource was opened";
    close(watcher);
    std::filesystem::remove(path);
}

} // namespace
} // namespace wordloom
