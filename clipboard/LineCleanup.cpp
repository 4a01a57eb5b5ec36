// SPDX-License-Identifier: MIT
// Fix Whitespace and Find and Replace: the tools that rewrite text inside lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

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

// Builds the output line by line in one pass: the replacements of characters, the
// collapsing of space runs, the trailing trim and the collapsing of blank lines.
class WhitespaceFixer {
public:
    explicit WhitespaceFixer(std::size_t capacity) { m_out.reserve(capacity); }

    void add(char16_t c)
    {
        if (c == space && m_out.size() > m_lineStart && m_out.back() == space)
            return;
        m_out.push_back(c);
    }

    void endLine()
    {
        while (m_out.size() > m_lineStart && u_isUWhiteSpace(m_out.back()))
            m_out.pop_back();
        bool blank = m_out.size() == m_lineStart;
        if (blank && (m_previousBlank || !m_anyOutput)) {
            m_out.resize(m_lineStart - (m_anyOutput ? 1 : 0));
        } else {
            m_anyOutput = true;
        }
        m_previousBlank = blank;
        if (m_anyOutput)
            m_out.push_back(lineFeed);
        m_lineStart = m_out.size();
    }

    std::u16string finish()
    {
        endLine();
        auto trimmed = trimmedSpacesAndNewlines(m_out);
        return std::u16string(trimmed);
    }

private:
    std::u16string m_out;
    std::size_t m_lineStart { 0 };
    bool m_previousBlank { false };
    bool m_anyOutput { false };
};

} // namespace

std::u16string fixedWhitespace(std::u16string_view text)
{
    WhitespaceFixer fixer(text.size());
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
