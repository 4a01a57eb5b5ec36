// SPDX-License-Identifier: MIT
#include "clipboard/HtmlReader.h"

#include "text/IcuText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace wordloom {

namespace {

enum class Rendering : std::uint8_t {
    inlineText,
    block,
    preformatted,
    lineBreak,
    row,
    cell,
    dropped,
};

struct ElementRendering {
    std::string_view name;
    Rendering rendering;
};

// Sorted by name for binary search; every other element is rendered inline.
constexpr auto elementRenderings = std::to_array<ElementRendering>({
    { "address", Rendering::block },
    { "article", Rendering::block },
    { "aside", Rendering::block },
    { "blockquote", Rendering::block },
    { "br", Rendering::lineBreak },
    { "caption", Rendering::block },
    { "center", Rendering::block },
    { "dd", Rendering::block },
    { "details", Rendering::block },
    { "dialog", Rendering::block },
    { "dir", Rendering::block },
    { "div", Rendering::block },
    { "dl", Rendering::block },
    { "dt", Rendering::block },
    { "fieldset", Rendering::block },
    { "figcaption", Rendering::block },
    { "figure", Rendering::block },
    { "footer", Rendering::block },
    { "form", Rendering::block },
    { "h1", Rendering::block },
    { "h2", Rendering::block },
    { "h3", Rendering::block },
    { "h4", Rendering::block },
    { "h5", Rendering::block },
    { "h6", Rendering::block },
    { "head", Rendering::dropped },
    { "header", Rendering::block },
    { "hgroup", Rendering::block },
    { "hr", Rendering::block },
    { "legend", Rendering::block },
    { "li", Rendering::block },
    { "listing", Rendering::preformatted },
    { "main", Rendering::block },
    { "menu", Rendering::block },
    { "nav", Rendering::block },
    { "noscript", Rendering::dropped },
    { "ol", Rendering::block },
    { "option", Rendering::block },
    { "p", Rendering::block },
    { "plaintext", Rendering::preformatted },
    { "pre", Rendering::preformatted },
    { "script", Rendering::dropped },
    { "section", Rendering::block },
    { "style", Rendering::dropped },
    { "summary", Rendering::block },
    { "table", Rendering::block },
    { "tbody", Rendering::block },
    { "td", Rendering::cell },
    { "template", Rendering::dropped },
    { "textarea", Rendering::preformatted },
    { "tfoot", Rendering::block },
    { "th", Rendering::cell },
    { "thead", Rendering::block },
    { "title", Rendering::dropped },
    { "tr", Rendering::row },
    { "ul", Rendering::block },
    { "xmp", Rendering::preformatted },
});

static_assert(std::ranges::is_sorted(elementRenderings, {}, &ElementRendering::name));

Rendering renderingOf(xmlChar const* elementName)
{
    std::string_view name(reinterpret_cast<char const*>(elementName));
    auto it = std::ranges::lower_bound(elementRenderings, name, {}, &ElementRendering::name);
    if (it == elementRenderings.end() || it->name != name)
        return Rendering::inlineText;
    return it->rendering;
}

bool isCollapsibleSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Lays text out the way a browser shows it, in UTF-8 as the parser delivers it.
class TextLayout {
public:
    void text(std::string_view chunk)
    {
        if (m_preformattedDepth > 0)
            preformattedText(chunk);
        else
            flowingText(chunk);
    }

    // Block edges: the line ends unless it is empty; several edges in a row make one break.
    void blockEdge()
    {
        if (m_lineHasContent)
            m_breakPending = true;
        m_lineHasContent = false;
        m_spacePending = false;
    }

    void lineBreak()
    {
        m_breakPending = false;
        m_spacePending = false;
        m_lineHasContent = false;
        m_output.push_back('\n');
    }

    void beginRow()
    {
        blockEdge();
        m_rowHasCell = false;
    }

    void beginCell()
    {
        if (m_rowHasCell) {
            startContent();
            m_output.push_back('\t');
            m_spacePending = false;
            m_atCellStart = true;
        }
        m_rowHasCell = true;
    }

    void beginPreformatted()
    {
        blockEdge();
        ++m_preformattedDepth;
        m_dropLeadingNewline = true;
    }

    void endPreformatted()
    {
        m_preformattedDepth = std::max(0, m_preformattedDepth - 1);
        blockEdge();
    }

    std::string const& output() const { return m_output; }

private:
    void flowingText(std::string_view chunk)
    {
        for (char c : chunk) {
            if (isCollapsibleSpace(c)) {
                m_spacePending = m_lineHasContent && !m_atCellStart;
                continue;
            }
            m_atCellStart = false;
            if (m_spacePending) {
                m_output.push_back(' ');
                m_spacePending = false;
            }
            startContent();
            m_output.push_back(c);
        }
    }

    void preformattedText(std::string_view chunk)
    {
        // A newline right after the opening tag belongs to the markup, not the text.
        if (m_dropLeadingNewline && chunk.starts_with('\n'))
            chunk.remove_prefix(1);
        m_dropLeadingNewline = false;
        if (chunk.empty())
            return;
        startContent();
        m_atCellStart = false;
        m_output.append(chunk);
        m_lineHasContent = !chunk.ends_with('\n');
    }

    void startContent()
    {
        if (m_breakPending)
            m_output.push_back('\n');
        m_breakPending = false;
        m_lineHasContent = true;
    }

    std::string m_output;
    int m_preformattedDepth { 0 };
    bool m_lineHasContent { false };
    bool m_breakPending { false };
    bool m_spacePending { false };
    bool m_rowHasCell { false };
    bool m_dropLeadingNewline { false };
    bool m_atCellStart { false };
};

void enterElement(Rendering rendering, TextLayout& layout)
{
    switch (rendering) {
    case Rendering::block:
        layout.blockEdge();
        break;
    case Rendering::preformatted:
        layout.beginPreformatted();
        break;
    case Rendering::lineBreak:
        layout.lineBreak();
        break;
    case Rendering::row:
        layout.beginRow();
        break;
    case Rendering::cell:
        layout.beginCell();
        break;
    case Rendering::inlineText:
    case Rendering::dropped:
        break;
    }
}

void leaveElement(Rendering rendering, TextLayout& layout)
{
    switch (rendering) {
    case Rendering::block:
    case Rendering::row:
        layout.blockEdge();
        break;
    case Rendering::preformatted:
        layout.endPreformatted();
        break;
    default:
        break;
    }
}

// Lays the document out from the parser's events as they come: no tree is built, which keeps
// reading linear in time and memory however the document is shaped.
class HtmlRenderer {
public:
    explicit HtmlRenderer(htmlParserCtxt& parser)
        : m_parser(parser)
    {
    }

    static htmlSAXHandler handler()
    {
        htmlSAXHandler handler {};
        handler.startElement = [](void* renderer, xmlChar const* name, xmlChar const**) {
            static_cast<HtmlRenderer*>(renderer)->startElement(name);
        };
        handler.endElement = [](void* renderer, xmlChar const* name) {
            static_cast<HtmlRenderer*>(renderer)->endElement(name);
        };
        handler.characters = [](void* renderer, xmlChar const* text, int length) {
            static_cast<HtmlRenderer*>(renderer)->characters(text, length);
        };
        handler.cdataBlock = handler.characters;
        handler.ignorableWhitespace = handler.characters;
        return handler;
    }

    std::string const& output() const { return m_layout.output(); }

private:
    // The parser hands every occurrence of a name out as the same interned string, so the
    // table is searched once per name and pointer rather than once per element.
    Rendering cachedRenderingOf(xmlChar const* name)
    {
        auto& slot
            = m_renderingCache[(reinterpret_cast<std::uintptr_t>(name) >> 3) % m_renderingCache.size()];
        if (slot.name != name)
            slot = { name, renderingOf(name) };
        return slot.rendering;
    }

    void startElement(xmlChar const* name)
    {
        if (m_stopped)
            return;
        if (++m_depth > htmlMaximumElementDepth) {
            m_stopped = true;
            xmlStopParser(&m_parser);
            return;
        }
        auto rendering = cachedRenderingOf(name);
        if (rendering == Rendering::dropped)
            ++m_droppedDepth;
        else if (m_droppedDepth == 0)
            enterElement(rendering, m_layout);
    }

    void endElement(xmlChar const* name)
    {
        if (m_stopped)
            return;
        --m_depth;
        auto rendering = cachedRenderingOf(name);
        if (rendering == Rendering::dropped)
            --m_droppedDepth;
        else if (m_droppedDepth == 0)
            leaveElement(rendering, m_layout);
    }

    void characters(xmlChar const* text, int length)
    {
        if (!m_stopped && m_droppedDepth == 0 && length > 0)
            m_layout.text({ reinterpret_cast<char const*>(text), static_cast<std::size_t>(length) });
    }

    htmlParserCtxt& m_parser;
    TextLayout m_layout;
    std::size_t m_depth { 0 };
    std::size_t m_droppedDepth { 0 };
    bool m_stopped { false };
    struct CachedRendering {
        xmlChar const* name { nullptr };
        Rendering rendering { Rendering::inlineText };
    };
    std::array<CachedRendering, 128> m_renderingCache {};
};

// Some encoding errors bypass the parser's own switches and go to the generic handler, which
// would otherwise print on standard error.
void ignoreMessage(void*, char const*, ...) { }

struct ParserFreer {
    void operator()(htmlParserCtxt* parser) const { htmlFreeParserCtxt(parser); }
};

// The program's own bytes are UTF-8 whatever a <meta> inside them claims.
void imposeUtf8(htmlParserCtxt& parser)
{
    if (auto* utf8 = xmlFindCharEncodingHandler("UTF-8")) {
        xmlSwitchToEncoding(&parser, utf8);
        xmlFree(const_cast<xmlChar*>(parser.input->encoding));
        parser.input->encoding = xmlStrdup(reinterpret_cast<xmlChar const*>("UTF-8"));
    }
}

} // namespace

std::optional<std::u16string> plainTextFromHtml(std::string_view html, HtmlEncoding encoding)
{
    if (html.size() > htmlMaximumInputBytes)
        return std::nullopt;
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    std::unique_ptr<htmlParserCtxt, ParserFreer> parser(
        htmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size())));
    if (!parser)
        return std::nullopt;
    // Undeclared bytes are UTF-8 until they prove otherwise, as in libxml2's own reader.
    parser->charset = XML_CHAR_ENCODING_UTF8;
    HtmlRenderer renderer(*parser);
    *parser->sax = HtmlRenderer::handler();
    parser->userData = &renderer;
    htmlCtxtUseOptions(
        parser.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
    if (encoding == HtmlEncoding::utf8)
        imposeUtf8(*parser);
    htmlParseDocument(parser.get());
    // Bytes the parser could not decode reach the text unchanged; they become U+FFFD rather
    // than costing the whole document.
    auto text = icu::UnicodeString::fromUTF8(renderer.output());
    return icutext::toU16(text);
}

} // namespace wordloom
