// SPDX-License-Identifier: MIT
// Fix Whitespace and Find and Replace: the tools that rewrite text inside lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"
#include "text/Utf8.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <utility>

namespace wordloom {

using namespace lines;

// ---- Fix Whitespace

namespace {

bool isZeroWidth(char16_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF;
}

bool isSpecialSpace(char16_t c)
{
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// The last character of a result and where it starts: a unit of UTF-16, as the tool has
// always looked at it, or a whole character of UTF-8.
std::pair<UChar32, std::size_t> lastCharacter(std::u16string const& text)
{
    return { text.back(), text.size() - 1 };
}

std::pair<UChar32, std::size_t> lastCharacter(std::string const& text)
{
    auto const* bytes = reinterpret_cast<uint8_t const*>(text.data());
    std::size_t start = text.size();
    UChar32 c = 0;
    U8_PREV_UNSAFE(bytes, start, c);
    return { c, start };
}

// Builds the output line by line in one pass: the replacements of characters, the
// collapsing of space runs, the trailing trim and the collapsing of blank lines.
template<typename Unit> class WhitespaceFixer {
public:
    using Text = std::basic_string<Unit>;
    explicit WhitespaceFixer(std::size_t capacity) { m_out.reserve(capacity); }

    void add(Unit unit)
    {
        if (unit == Unit(' ') && m_out.size() > m_lineStart && m_out.back() == Unit(' '))
            return;
        m_out.push_back(unit);
    }
    // A character of more than one unit, never a space.
    void add(std::basic_string_view<Unit> character) { m_out.append(character); }

    void endLine()
    {
        while (m_out.size() > m_lineStart) {
            // Most lines end in a visible ASCII character: no need to ask ICU about it
            // (line_tools_benchmark fixWhitespace, 1 MB: 7.4 -> 5.7 ms).
            auto const last = static_cast<char16_t>(m_out.back());
            if (last > Unit(' ') && last < 0x7F)
                break;
            auto [c, start] = lastCharacter(m_out);
            if (!u_isUWhiteSpace(c))
                break;
            m_out.resize(start);
        }
        bool blank = m_out.size() == m_lineStart;
        if (blank && (m_previousBlank || !m_anyOutput)) {
            m_out.resize(m_lineStart - (m_anyOutput ? 1 : 0));
        } else {
            m_anyOutput = true;
        }
        m_previousBlank = blank;
        if (m_anyOutput)
            m_out.push_back(Unit('\n'));
        m_lineStart = m_out.size();
    }

    // Trimmed where it stands rather than copied.
    Text finish()
    {
        endLine();
        auto trimmed = trimmedSpacesAndNewlines(std::basic_string_view<Unit>(m_out));
        auto const start = static_cast<std::size_t>(trimmed.data() - m_out.data());
        m_out.resize(start + trimmed.size());
        m_out.erase(0, start);
        return std::move(m_out);
    }

private:
    Text m_out;
    std::size_t m_lineStart { 0 };
    bool m_previousBlank { false };
    bool m_anyOutput { false };
};

} // namespace

std::u16string fixedWhitespace(std::u16string_view text)
{
    WhitespaceFixer<char16_t> fixer(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == carriageReturn) {
            if (i + 1 < text.size() && text[i + 1] == lineFeed)
                ++i;
            fixer.endLine();
        } else if (c == lineFeed) {
            fixer.endLine();
        } else if (c == tab || isSpecialSpace(c)) {
            fixer.add(space);
        } else if (!isZeroWidth(c)) {
            fixer.add(c);
        }
    }
    return fixer.finish();
}

std::string fixedWhitespaceInUtf8(std::string_view text)
{
    auto isBmpIn
        = [](UChar32 c, bool (*inSet)(char16_t)) { return c <= 0xFFFF && inSet(static_cast<char16_t>(c)); };
    WhitespaceFixer<char> fixer(text.size());
    auto const* bytes = reinterpret_cast<uint8_t const*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const start = i;
        UChar32 c = 0;
        U8_NEXT_UNSAFE(bytes, i, c);
        if (c == carriageReturn) {
            if (i < text.size() && text[i] == '\n')
                ++i;
            fixer.endLine();
        } else if (c == lineFeed) {
            fixer.endLine();
        } else if (c == tab || isBmpIn(c, isSpecialSpace)) {
            fixer.add(' ');
        } else if (c < 0x80) {
            fixer.add(static_cast<char>(c));
        } else if (!isBmpIn(c, isZeroWidth)) {
            fixer.add(text.substr(start, i - start));
        }
    }
    return fixer.finish();
}

// ---- Find and Replace

namespace {

template<typename Out>
void writeReplacedExactly(std::basic_string_view<typename Out::Unit> text,
    std::basic_string_view<typename Out::Unit> find, std::basic_string_view<typename Out::Unit> replacement,
    Out& out)
{
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(find, start);
        if (found == std::basic_string_view<typename Out::Unit>::npos)
            break;
        out.append(text.substr(start, found - start));
        out.append(replacement);
        start = found + find.size();
    }
    out.append(text.substr(start));
}

std::u16string replacedExactly(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement)
{
    WholeResult result(text.size());
    writeReplacedExactly(text, find, replacement, result);
    return result.take();
}

std::u16string replacedCaselessly(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString(find.data(), static_cast<int32_t>(find.size())),
            UREGEX_LITERAL | UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status))
        return std::u16string(text);
    auto input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return std::u16string(text);
    std::u16string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        auto matchStart = static_cast<std::size_t>(matcher->start(status));
        auto matchEnd = static_cast<std::size_t>(matcher->end(status));
        result.append(text.substr(start, matchStart - start));
        result.append(replacement);
        start = matchEnd;
    }
    result.append(text.substr(start));
    return result;
}

} // namespace

std::u16string replacedText(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement, bool matchCase)
{
    if (find.empty())
        return std::u16string(text);
    return matchCase ? replacedExactly(text, find, replacement) : replacedCaselessly(text, find, replacement);
}

void streamReplacedCaselessly(
    std::string_view text, std::u16string_view find, std::u16string_view replacement, ByteSink const& sink)
{
    // What is found holds a line feed only if the text found does, so without one no match
    // crosses the end of a block of lines; with one the text is a single block.
    std::size_t const blockBytes
        = find.find(lineFeed) == std::u16string_view::npos ? utf16BlockBytes : text.size();
    bool stopped = false;
    forEachUtf16Block(text, blockBytes, [&](std::u16string_view block) {
        if (!stopped)
            stopped = !encodeUtf8InChunks(replacedText(block, find, replacement, false), sink);
    });
}

void streamReplacedExactly(
    std::string_view text, std::string_view find, std::string_view replacement, ByteSink const& sink)
{
    StreamedBytes result(sink);
    if (find.empty())
        result.append(text);
    else
        writeReplacedExactly(text, find, replacement, result);
    result.finish();
}

} // namespace wordloom
