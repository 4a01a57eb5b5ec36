// SPDX-License-Identifier: MIT
#include "clipboard/HtmlReader.h"

#include "clipboard/ControlCharacters.h"
#include "text/IcuText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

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

Rendering renderingOf(std::string_view name)
{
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

// The rest of a document past the nesting limit, read without the parser: its end-tag
// matching grows with the depth. No element is nested any more: start and end tags only end
// lines where a block would, entities are decoded, and what is never shown stays out.
class FlatHtmlReader {
public:
    FlatHtmlReader(std::string_view html, TextLayout& layout)
        : m_html(html)
        , m_layout(layout)
    {
    }

    // `opened` is the element whose start tag the parser was reading: the rest begins in it.
    void read(std::string_view opened)
    {
        // The parser stops before the end of that start tag.
        if (m_html.starts_with("/>"))
            m_position = 2;
        else if (m_html.starts_with('>'))
            m_position = 1;
        if (renderingOf(opened) == Rendering::dropped)
            skipPast(opened);
        std::size_t runStart = m_position;
        while (m_position < m_html.size()) {
            char c = m_html[m_position];
            if (c != '<' && c != '&') {
                ++m_position;
                continue;
            }
            m_layout.text(m_html.substr(runStart, m_position - runStart));
            if (c == '<')
                readMarkup();
            else
                readEntity();
            runStart = m_position;
        }
        m_layout.text(m_html.substr(runStart));
    }

private:
    static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isNameCharacter(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '_';
    }

    std::string readName()
    {
        std::string name;
        while (m_position < m_html.size() && isNameCharacter(m_html[m_position]))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(m_html[m_position++]))));
        return name;
    }

    void skipTo(std::string_view end)
    {
        auto found = m_html.find(end, m_position);
        m_position = found == std::string_view::npos ? m_html.size() : found + end.size();
    }

    // Attribute values may hold '>' inside quotes.
    void skipTagRest()
    {
        char quote = 0;
        while (m_position < m_html.size()) {
            char c = m_html[m_position++];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return;
            }
        }
    }

    // Content of an element that is never shown, up to its own end tag.
    void skipPast(std::string_view name)
    {
        while (m_position < m_html.size()) {
            skipTo("</");
            auto start = m_position;
            if (readName() == name) {
                skipTagRest();
                return;
            }
            m_position = start;
        }
    }

    void readMarkup()
    {
        std::string_view rest = m_html.substr(m_position);
        if (rest.starts_with("<!--")) {
            m_position += 4;
            skipTo("-->");
            return;
        }
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            skipTagRest();
            return;
        }
        bool closing = rest.starts_with("</");
        std::size_t nameAt = m_position + (closing ? 2 : 1);
        if (nameAt >= m_html.size() || !isNameStart(m_html[nameAt])) {
            // A '<' that starts no tag is text.
            m_layout.text("<");
            ++m_position;
            return;
        }
        m_position = nameAt;
        std::string name = readName();
        skipTagRest();
        auto rendering = renderingOf(name);
        if (rendering == Rendering::dropped) {
            if (!closing)
                skipPast(name);
            return;
        }
        if (rendering == Rendering::lineBreak) {
            if (!closing)
                m_layout.lineBreak();
            return;
        }
        if (rendering != Rendering::inlineText)
            m_layout.blockEdge();
    }

    void readEntity()
    {
        auto end = m_html.find(';', m_position);
        constexpr std::size_t longestEntity = 32;
        if (end == std::string_view::npos || end - m_position > longestEntity) {
            m_layout.text("&");
            ++m_position;
            return;
        }
        std::string name(m_html.substr(m_position + 1, end - m_position - 1));
        auto scalar = entityValue(name);
        if (!scalar) {
            m_layout.text("&");
            ++m_position;
            return;
        }
        m_position = end + 1;
        std::string utf8;
        icu::UnicodeString(static_cast<UChar32>(*scalar)).toUTF8String(utf8);
        m_layout.text(utf8);
    }

    static std::optional<char32_t> entityValue(std::string const& name)
    {
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
            if (digits.empty())
                return std::nullopt;
            char32_t value = 0;
            for (char digit : digits) {
                int d = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(digit))
                    ? std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10
                    : -1;
                if (d < 0)
                    return std::nullopt;
                value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
            }
            bool valid = value != 0 && value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
            return valid ? value : U'\uFFFD';
        }
        if (auto const* entity = htmlEntityLookup(reinterpret_cast<xmlChar const*>(name.c_str())))
            return static_cast<char32_t>(entity->value);
        return std::nullopt;
    }

    std::string_view m_html;
    std::size_t m_position { 0 };
    TextLayout& m_layout;
};

// Whether the parser failed to decode some of the document in the encoding it declared: it
// then ends the text at the first byte it could not convert.
bool conversionFailed(htmlParserCtxt const& parser)
{
    auto const* input = parser.input;
    if (!input || !input->buf)
        return false;
    return input->buf->error != 0 || (input->buf->raw && xmlBufUse(input->buf->raw) > 0);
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

    // After the parser has finished: the rest past the nesting limit, read flat.
    void finish()
    {
        if (m_stopped)
            FlatHtmlReader(m_rest, m_layout).read(m_restOpenedIn);
        else
            noteDecoding();
    }

    std::string const& output() const { return m_layout.output(); }
    // The text ends early at a byte that does not decode in the encoding the document declared.
    bool decodingFailed() const { return m_decodingFailed; }
    std::string const& declaredEncoding() const { return m_declaredEncoding; }

private:
    // The parser hands every occurrence of a name out as the same interned string, so the
    // table is searched once per name and pointer rather than once per element.
    Rendering cachedRenderingOf(xmlChar const* name)
    {
        auto& slot
            = m_renderingCache[(reinterpret_cast<std::uintptr_t>(name) >> 3) % m_renderingCache.size()];
        if (slot.name != name)
            slot = { name, renderingOf(reinterpret_cast<char const*>(name)) };
        return slot.rendering;
    }

    void startElement(xmlChar const* name)
    {
        if (m_stopped)
            return;
        if (++m_depth > htmlMaximumElementDepth) {
            stopParser(name);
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

    // The parser's buffer holds the rest of the document as UTF-8; stopping frees it.
    void stopParser(xmlChar const* name)
    {
        m_stopped = true;
        m_restOpenedIn = reinterpret_cast<char const*>(name);
        auto const* input = m_parser.input;
        if (input && input->cur && input->end > input->cur)
            m_rest.assign(
                reinterpret_cast<char const*>(input->cur), static_cast<std::size_t>(input->end - input->cur));
        noteDecoding();
        xmlStopParser(&m_parser);
    }

    void noteDecoding()
    {
        m_decodingFailed = conversionFailed(m_parser);
        if (m_parser.input && m_parser.input->encoding)
            m_declaredEncoding = reinterpret_cast<char const*>(m_parser.input->encoding);
    }

    htmlParserCtxt& m_parser;
    TextLayout m_layout;
    std::size_t m_depth { 0 };
    std::size_t m_droppedDepth { 0 };
    bool m_stopped { false };
    bool m_decodingFailed { false };
    std::string m_rest;
    std::string m_restOpenedIn;
    std::string m_declaredEncoding;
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

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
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

enum class Decoding {
    // A byte-order mark or a charset declaration decides.
    declared,
    // The bytes are UTF-8.
    utf8,
    // Declarations are not looked at: the parser's own UTF-8 then Latin-1 guess.
    undeclared,
};

struct Rendered {
    std::string text;
    bool decodingFailed { false };
    std::string declaredEncoding;
};

std::optional<Rendered> render(std::string_view html, Decoding decoding)
{
    std::unique_ptr<htmlParserCtxt, ParserFreer> parser(
        htmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size())));
    if (!parser)
        return std::nullopt;
    // Undeclared bytes are UTF-8 until they prove otherwise, as in libxml2's own reader.
    parser->charset = XML_CHAR_ENCODING_UTF8;
    HtmlRenderer renderer(*parser);
    *parser->sax = HtmlRenderer::handler();
    parser->userData = &renderer;
    int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
    if (decoding == Decoding::undeclared)
        options |= HTML_PARSE_IGNORE_ENC;
    htmlCtxtUseOptions(parser.get(), options);
    if (decoding == Decoding::utf8)
        imposeUtf8(*parser);
    htmlParseDocument(parser.get());
    renderer.finish();
    return Rendered { renderer.output(), renderer.decodingFailed(), renderer.declaredEncoding() };
}

void replaceByReplacementCharacter(void const*, UConverterToUnicodeArgs* arguments, char const*, int32_t,
    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    static constexpr UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
}

// The whole document decoded from its declared encoding, every byte that does not decode
// turned into U+FFFD; nothing when the encoding is unknown here too.
std::optional<std::string> decodedToUtf8(std::string_view html, std::string const& encoding)
{
    if (encoding.empty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding.c_str(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), replaceByReplacementCharacter, nullptr, nullptr, nullptr, &status);
    icu::UnicodeString text(html.data(), static_cast<int32_t>(html.size()), converter.get(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace

std::optional<std::u16string> plainTextFromHtml(std::string_view html, HtmlEncoding encoding)
{
    if (html.size() > htmlMaximumInputBytes)
        return std::nullopt;
    // The parser's first-time set-up is not safe to run on two threads at once, and large
    // clipboard texts are read on pool threads.
    static std::once_flag parserReady;
    std::call_once(parserReady, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    auto rendered = render(html, encoding == HtmlEncoding::utf8 ? Decoding::utf8 : Decoding::declared);
    // The parser ends the text at the first byte its converter refuses: decode once more,
    // losing only the bytes that do not decode.
    if (rendered && rendered->decodingFailed) {
        if (auto utf8 = decodedToUtf8(html, rendered->declaredEncoding))
            rendered = render(*utf8, Decoding::utf8);
        else
            rendered = render(html, Decoding::undeclared);
    }
    if (!rendered)
        return std::nullopt;
    // Bytes the parser could not decode reach the text unchanged; they become U+FFFD rather
    // than costing the whole document.
    auto text = icutext::toU16(icu::UnicodeString::fromUTF8(rendered->text));
    dropControlCharacters(text);
    return text;
}

} // namespace wordloom
