// SPDX-License-Identifier: MIT
#include "clipboard/RtfReader.h"

#include "clipboard/ControlCharacters.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wordloom {

namespace {

// Turns RTF bytes into UTF-16 text in one forward pass, with a stack of groups for the state that
// braces scope. The main loop hands each backslash to the control readers, which either change
// group state, switch the code page or append text. Plain and hex-escaped bytes may wait in a
// pending buffer, because their meaning depends on the current converter. That buffer has to be
// flushed before anything else is appended and before the converter changes, or text would come
// out in the wrong order or the wrong encoding. Surrogates and control characters are cleaned up
// once, at the end.
constexpr int defaultCodePage = 1252;
constexpr std::size_t longestControlWord = 32;
constexpr char16_t replacementCharacter = u'\uFFFD';

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(std::string const& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    // ICU also reports warnings through the status, and U_FAILURE lets those pass, so a converter
    // opened with a warning is still used.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

Converter converterForCodePage(int codePage)
{
    if (codePage == 65001)
        return openConverter("UTF-8");
    if (codePage == 10000)
        return openConverter("macintosh");
    // Two spellings are tried because ICU finds converters by alias. The result is null when
    // neither is known, and callers have to check for that.
    if (auto converter = openConverter("windows-" + std::to_string(codePage)))
        return converter;
    return openConverter("cp" + std::to_string(codePage));
}

// What a control word does; everything not listed is formatting and changes no text.
enum class Action : std::uint8_t {
    ignore,
    rtf,
    emit,
    endRow,
    skipDestination,
    unicode,
    unicodeSkipCount,
    binary,
    codePage,
    ansi,
    mac,
    pc,
    pca,
};

struct ControlWord {
    std::string_view name;
    Action action;
    // Read only for Action::emit, so the other entries leave it at zero.
    char16_t character { 0 };
};

// Sorted by name for binary search.
constexpr auto controlWords = std::to_array<ControlWord>({
    { "ansi", Action::ansi },
    { "ansicpg", Action::codePage },
    { "author", Action::skipDestination },
    { "bin", Action::binary },
    { "bullet", Action::emit, u'\u2022' },
    { "buptim", Action::skipDestination },
    { "cell", Action::emit, u'\t' },
    { "colorschememapping", Action::skipDestination },
    { "colortbl", Action::skipDestination },
    { "comment", Action::skipDestination },
    { "creatim", Action::skipDestination },
    { "datastore", Action::skipDestination },
    { "doccomm", Action::skipDestination },
    { "emdash", Action::emit, u'\u2014' },
    { "emspace", Action::emit, u'\u2003' },
    { "endash", Action::emit, u'\u2013' },
    { "enspace", Action::emit, u'\u2002' },
    { "filetbl", Action::skipDestination },
    { "fldinst", Action::skipDestination },
    { "fonttbl", Action::skipDestination },
    { "footer", Action::skipDestination },
    { "footerf", Action::skipDestination },
    { "footerl", Action::skipDestination },
    { "footerr", Action::skipDestination },
    { "generator", Action::skipDestination },
    { "header", Action::skipDestination },
    { "headerf", Action::skipDestination },
    { "headerl", Action::skipDestination },
    { "headerr", Action::skipDestination },
    { "info", Action::skipDestination },
    { "keywords", Action::skipDestination },
    { "latentstyles", Action::skipDestination },
    { "ldblquote", Action::emit, u'\u201C' },
    { "line", Action::emit, u'\n' },
    { "listoverridetable", Action::skipDestination },
    { "listtable", Action::skipDestination },
    { "lquote", Action::emit, u'\u2018' },
    { "ltrmark", Action::emit, u'\u200E' },
    { "mac", Action::mac },
    { "nestcell", Action::emit, u'\t' },
    { "nestrow", Action::endRow },
    { "nonshppict", Action::skipDestination },
    { "objdata", Action::skipDestination },
    { "operator", Action::skipDestination },
    { "page", Action::emit, u'\n' },
    { "par", Action::emit, u'\n' },
    { "pc", Action::pc },
    { "pca", Action::pca },
    { "pict", Action::skipDestination },
    { "printim", Action::skipDestination },
    { "qmspace", Action::emit, u'\u2005' },
    { "rdblquote", Action::emit, u'\u201D' },
    { "revtbl", Action::skipDestination },
    { "revtim", Action::skipDestination },
    { "row", Action::endRow },
    { "rquote", Action::emit, u'\u2019' },
    { "rsidtbl", Action::skipDestination },
    { "rtf", Action::rtf },
    { "rtlmark", Action::emit, u'\u200F' },
    { "sect", Action::emit, u'\n' },
    { "stylesheet", Action::skipDestination },
    { "subject", Action::skipDestination },
    { "tab", Action::emit, u'\t' },
    { "themedata", Action::skipDestination },
    { "title", Action::skipDestination },
    { "u", Action::unicode },
    { "uc", Action::unicodeSkipCount },
    { "xmlnstbl", Action::skipDestination },
    { "zwj", Action::emit, u'\u200D' },
    { "zwnj", Action::emit, u'\u200C' },
});

// The lookup would silently miss entries that are out of order, so a misplaced addition fails the
// build instead.
static_assert(std::ranges::is_sorted(controlWords, {}, &ControlWord::name));

// Matching is exact and case-sensitive. The pointer refers to the static table and stays valid;
// null means the word has no effect on the text.
ControlWord const* findControlWord(std::string_view name)
{
    auto it = std::ranges::lower_bound(controlWords, name, {}, &ControlWord::name);
    if (it == controlWords.end() || it->name != name)
        return nullptr;
    return &*it;
}

// Plain range comparisons keep this independent of the locale and well defined for negative char
// values, which bytes from 0x80 up can be.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Unpaired surrogates from \u values cannot be carried as text.
void replaceUnpairedSurrogates(std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        // A valid pair is stepped over as a whole, so its trail unit is not then mistaken for a
        // lone one. A lead at the very end fails the bounds test and is replaced.
        if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i;
        else if (U16_IS_SURROGATE(unit))
            text[i] = replacementCharacter;
    }
}

class RtfReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit RtfReader(std::string_view rtf)
        : m_input(rtf)
    {
    }

    std::optional<std::u16string> read();

private:
    // State that ends with its closing brace. A new group starts as a copy of its parent, so a
    // skipped destination also silences everything nested in it.
    struct Group {
        int unicodeSkipCount { 1 };
        bool skipped { false };
    };

    struct Parameter {
        bool present { false };
        long long value { 0 };
    };

    bool atEnd() const { return m_position >= m_input.size(); }
    bool readHeader();
    bool openGroup();
    void closeGroup();
    void readControl();
    void readControlWord();
    void readControlSymbol(char symbol);
    void readHexByte();
    Parameter readParameter();
    void apply(ControlWord const& word, Parameter parameter);
    bool consumeFallback();
    void appendByte(char byte);
    void appendCharacter(char16_t character);
    void endRow();
    void flushBytes();
    void setCodePage(int codePage);

    std::string_view m_input;
    std::size_t m_position { 0 };
    std::vector<Group> m_groups;
    std::u16string m_text;
    // Bytes not yet decoded, beginning with one of 0x80 or above. Text already in m_text comes
    // before them.
    std::string m_pendingBytes;
    Converter m_converter;
    int m_codePage { defaultCodePage };
    long long m_fallbackToSkip { 0 };
    bool m_documentClosed { false };
};

std::optional<std::u16string> RtfReader::read()
{
    // Opened up front so that flushBytes has a converter even if the document never names a code
    // page.
    m_converter = converterForCodePage(defaultCodePage);
    if (!m_converter || !readHeader())
        return std::nullopt;
    // Input that ends with groups still open is accepted and yields the text read so far. Anything
    // after the brace that closes the first group is ignored.
    while (!atEnd() && !m_documentClosed) {
        char c = m_input[m_position++];
        switch (c) {
        case '{':
            if (!openGroup())
                return std::nullopt;
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        // Raw line breaks in RTF only wrap the source. Line breaks in the text come from controls
        // such as \par.
        case '\r':
        case '\n':
        case '\0':
            break;
        default:
            // Without the cast, a byte such as 0xE9 would be negative where char is signed and
            // would be dropped as a control character.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                appendByte(c);
        }
    }
    flushBytes();
    replaceUnpairedSurrogates(m_text);
    dropControlCharacters(m_text);
    // Moves the member out, so a reader is good for one call.
    return std::move(m_text);
}

bool RtfReader::readHeader()
{
    while (!atEnd()
        && (m_input[m_position] == ' ' || m_input[m_position] == '\t' || m_input[m_position] == '\r'
            || m_input[m_position] == '\n'))
        ++m_position;
    constexpr std::string_view signature = "{\\rtf";
    if (!m_input.substr(m_position).starts_with(signature))
        return false;
    // Refuses longer words that merely begin the same way, while a version digit, as in \rtf1, is
    // accepted.
    auto afterName = m_position + signature.size();
    if (afterName < m_input.size() && isLetter(m_input[afterName]))
        return false;
    m_groups.push_back(Group {});
    // Steps over the brace only, since its group was just pushed. The main loop then reads \rtf as
    // an ordinary control word that does nothing.
    ++m_position;
    return true;
}

bool RtfReader::openGroup()
{
    m_fallbackToSkip = 0;
    // The outermost group counts too: 512 groups may be open at once, and one more makes the whole
    // read fail.
    if (m_groups.size() >= rtfMaximumGroupDepth)
        return false;
    m_groups.push_back(m_groups.back());
    return true;
}

void RtfReader::closeGroup()
{
    m_fallbackToSkip = 0;
    // Ends the byte run here, so a lead byte left at the end of a group cannot join with a byte
    // after the brace.
    flushBytes();
    m_groups.pop_back();
    // Popping the outermost group stops the main loop, which matters because the other methods
    // call m_groups.back() and need a non-empty stack.
    m_documentClosed = m_groups.empty();
}

void RtfReader::readControl()
{
    if (atEnd())
        return;
    char c = m_input[m_position];
    if (isLetter(c)) {
        readControlWord();
        return;
    }
    ++m_position;
    // Handled before the fallback check because the digits must be read even when the escape is
    // dropped; otherwise the e9 of \'e9 would remain as text.
    if (c == '\'') {
        readHexByte();
        return;
    }
    if (consumeFallback())
        return;
    readControlSymbol(c);
}

void RtfReader::readControlWord()
{
    auto start = m_position;
    while (!atEnd() && isLetter(m_input[m_position]))
        ++m_position;
    auto name = m_input.substr(start, m_position - start);
    auto parameter = readParameter();
    // One space after a control word is its delimiter and not text; a second space would be kept.
    if (!atEnd() && m_input[m_position] == ' ')
        ++m_position;
    if (name == "bin") {
        // The data is skipped whatever else is going on; it may hold any byte, braces too.
        auto length = parameter.value > 0 ? static_cast<unsigned long long>(parameter.value) : 0ULL;
        // The length is capped at what remains, so an oversized count moves to the end of the
        // input and not past it.
        m_position
            += static_cast<std::size_t>(std::min<unsigned long long>(length, m_input.size() - m_position));
        consumeFallback();
        return;
    }
    // The fallback check comes first so that a control word uses up one unit whether or not it is
    // known. Its number and delimiter have already been read, so they go with it.
    if (consumeFallback() || name.size() > longestControlWord || m_groups.back().skipped)
        return;
    if (auto const* word = findControlWord(name))
        apply(*word, parameter);
}

RtfReader::Parameter RtfReader::readParameter()
{
    Parameter parameter;
    bool negative = false;
    // A minus sign belongs to the parameter only when a digit follows; otherwise it stays in the
    // input as text.
    if (!atEnd() && m_input[m_position] == '-' && m_position + 1 < m_input.size()
        && isDigit(m_input[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    constexpr long long ceiling = 1LL << 40;
    while (!atEnd() && isDigit(m_input[m_position])) {
        parameter.present = true;
        // The cap of 2^40 leaves room for the next multiplication by ten, so a digit run of any
        // length cannot overflow.
        parameter.value = std::min(ceiling, parameter.value * 10 + (m_input[m_position] - '0'));
        ++m_position;
    }
    if (negative)
        parameter.value = -parameter.value;
    return parameter;
}

void RtfReader::readHexByte()
{
    int value = 0;
    int digits = 0;
    while (digits < 2 && !atEnd() && hexValue(m_input[m_position]) >= 0) {
        value = value * 16 + hexValue(m_input[m_position]);
        ++m_position;
        ++digits;
    }
    // A malformed escape still uses up a fallback unit. With fewer than two digits nothing is
    // appended: \'e9 gives 14 * 16 + 9 = 233, but \'e followed by a space gives nothing.
    if (consumeFallback() || digits < 2)
        return;
    appendByte(static_cast<char>(value));
}

void RtfReader::readControlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Goes through the byte path because these values can also be the trail byte of a
        // double-byte character.
        appendByte(symbol);
        break;
    case '~':
        appendCharacter(u'\u00A0');
        break;
    case '_':
        appendCharacter(u'\u2011');
        break;
    case '*':
        // Marks the whole group as skipped, whether or not the destination named next is in the
        // table.
        m_groups.back().skipped = true;
        break;
    // A backslash before CR LF gives one line break: the CR is handled here and the main loop
    // drops the LF.
    case '\r':
    case '\n':
        appendCharacter(u'\n');
        break;
    default:
        break;
    }
}

void RtfReader::apply(ControlWord const& word, Parameter parameter)
{
    auto& group = m_groups.back();
    switch (word.action) {
    case Action::emit:
        appendCharacter(word.character);
        break;
    case Action::endRow:
        endRow();
        break;
    case Action::skipDestination:
        group.skipped = true;
        break;
    case Action::unicode: {
        if (!parameter.present)
            break;
        // Values above 32767 are written as negative 16-bit numbers.
        auto value = parameter.value;
        bool inRange = value >= -32768 && value <= 0xFFFF;
        // For example, -10179 becomes 55357, the lead surrogate 0xD83D, while 70000 is out of
        // range and becomes U+FFFD.
        appendCharacter(
            inRange ? static_cast<char16_t>(value < 0 ? value + 65536 : value) : replacementCharacter);
        m_fallbackToSkip = group.unicodeSkipCount;
        break;
    }
    case Action::unicodeSkipCount:
        group.unicodeSkipCount = static_cast<int>(std::clamp(parameter.value, 0LL, 16LL));
        break;
    case Action::codePage:
        // Clamped before the cast, since a parameter can be as large as 2^40 and would not fit an
        // int.
        if (parameter.present)
            setCodePage(static_cast<int>(std::clamp(parameter.value, 0LL, 1LL << 20)));
        break;
    case Action::ansi:
        setCodePage(1252);
        break;
    case Action::mac:
        setCodePage(10000);
        break;
    case Action::pc:
        setCodePage(437);
        break;
    case Action::pca:
        setCodePage(850);
        break;
    case Action::rtf:
    case Action::binary:
    case Action::ignore:
        break;
    }
}

// Characters that stand in for a \u value for readers that do not know it.
bool RtfReader::consumeFallback()
{
    if (m_fallbackToSkip <= 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

void RtfReader::appendByte(char byte)
{
    if (consumeFallback() || m_groups.back().skipped)
        return;
    // A lead byte of a double-byte code page may be followed by a plain ASCII trail byte.
    if (m_pendingBytes.empty() && static_cast<unsigned char>(byte) < 0x80)
        m_text.push_back(static_cast<char16_t>(byte));
    else
        m_pendingBytes.push_back(byte);
}

void RtfReader::appendCharacter(char16_t character)
{
    if (m_groups.back().skipped)
        return;
    flushBytes();
    m_text.push_back(character);
}

void RtfReader::endRow()
{
    if (m_groups.back().skipped)
        return;
    flushBytes();
    // The tab written by the last \cell becomes the line break, so a\cell b\cell\row gives "a", a
    // tab, "b" and a newline, with no tab left hanging.
    if (!m_text.empty() && m_text.back() == u'\t')
        m_text.back() = u'\n';
    else
        m_text.push_back(u'\n');
}

void RtfReader::flushBytes()
{
    if (m_pendingBytes.empty())
        return;
    auto start = m_text.size();
    // Room for two UTF-16 units per byte plus two spare; the text is cut back to what was really
    // written below.
    m_text.resize(start + m_pendingBytes.size() * 2 + 2);
    auto* target = reinterpret_cast<UChar*>(m_text.data() + start);
    auto* targetLimit = reinterpret_cast<UChar*>(m_text.data() + m_text.size());
    char const* source = m_pendingBytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter.get(), &target, targetLimit, &source, source + m_pendingBytes.size(), nullptr,
        true, &status);
    // A failed conversion drops the whole run and leaves the earlier text as it was.
    m_text.resize(U_SUCCESS(status)
            ? static_cast<std::size_t>(target - reinterpret_cast<UChar*>(m_text.data()))
            : start);
    ucnv_reset(m_converter.get());
    m_pendingBytes.clear();
}

void RtfReader::setCodePage(int codePage)
{
    if (codePage == m_codePage)
        return;
    // Bytes read so far belong to the old code page and must be decoded before its converter is
    // replaced.
    flushBytes();
    // An unknown code page leaves both the converter and its number unchanged, so reading goes on
    // with the previous one.
    if (auto converter = converterForCodePage(codePage)) {
        m_converter = std::move(converter);
        m_codePage = codePage;
    }
}

} // namespace

std::optional<std::u16string> plainTextFromRtf(std::string_view rtf)
{
    return RtfReader(rtf).read();
}

} // namespace wordloom
