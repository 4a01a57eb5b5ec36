// SPDX-License-Identifier: MIT
// The line model every line tool shares, the two character classes of the tools and the titles of
// the tools' options; the tools themselves are in LineOrder, LineDuplicates, LineLayout,
// LineFilters and LineCleanup.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace wordloom {

using namespace lines;

// Walks from line feed to line feed, so the pieces and the flag together let joinLines rebuild the
// text exactly. "a\nb\n" gives a and b with trailingNewline set; an empty text gives one empty
// line with it unset.
LineSplit splitLines(std::u16string_view text)
{
    LineSplit split;
    split.trailingNewline = !text.empty() && text.back() == lineFeed;
    // Sized once: a large text would otherwise be copied as the vector grows.
    split.lines.reserve(countLineFeeds(text) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::u16string_view::npos) {
            // After a final line feed start equals the text's size, which substr accepts and
            // answers with an empty view.
            split.lines.push_back(text.substr(start));
            break;
        }
        split.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The empty piece after a final line feed is not a line of its own; the flag stands for it.
    // Only that one is dropped: "a\n\n" keeps a and one empty line.
    if (split.trailingNewline && split.lines.back().empty())
        split.lines.pop_back();
    return split;
}

// The inverse of splitLines: a line feed between neighbours, and one more at the end if asked for.
// No lines with trailingNewline set gives a single line feed.
std::u16string joinLines(std::span<std::u16string_view const> lines, bool trailingNewline)
{
    // The test for no lines keeps size() - 1 from wrapping round. For a and b with a trailing
    // newline this is 1 + 1, and the lines bring it to 4.
    std::size_t length = (lines.empty() ? 0 : lines.size() - 1) + (trailingNewline ? 1 : 0);
    for (auto line : lines)
        length += line.size();
    // Filled with line feeds up front, so the loop copies just the lines and steps over the gaps;
    // the trailing one needs no write either.
    std::u16string result(length, lineFeed);
    char16_t* out = result.data();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::memcpy(out, lines[i].data(), lines[i].size() * sizeof(char16_t));
        out += lines[i].size();
        if (i + 1 < lines.size())
            ++out; // over the line feed that is already there
    }
    return result;
}

// ASCII is answered without the ICU lookup. A surrogate has a category of its own, so neither half
// of a pair is ever in the class.
bool isSpacesClass(char16_t c)
{
    if (c < 0x80)
        return c == space || c == tab;
    return u_charType(c) == U_SPACE_SEPARATOR;
}

// Unlike isSpacesClass this leaves out the tab, so trimming by this class keeps a tab at either
// end.
bool isSpacesAndNewlinesClass(char16_t c)
{
    if (c < 0x80)
        return c == space || (c >= 0x0A && c <= 0x0D);
    // By category U+0085 is a control character, so the separator test below would miss it.
    if (c == 0x85)
        return true;
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

namespace {

// The second scan stops at start, so a text wholly in the set gives an empty view. The result
// points into the text passed in.
template<typename Predicate> std::u16string_view trimmedBy(std::u16string_view text, Predicate inSet)
{
    std::size_t start = 0;
    while (start < text.size() && inSet(text[start]))
        ++start;
    std::size_t end = text.size();
    while (end > start && inSet(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

} // namespace

std::u16string_view trimmedSpaces(std::u16string_view text)
{
    return trimmedBy(text, isSpacesClass);
}

std::u16string_view trimmedSpacesAndNewlines(std::u16string_view text)
{
    return trimmedBy(text, isSpacesAndNewlinesClass);
}

// An empty line is blank. A CR is not in the class, so a line holding just the CR of a CR LF pair
// is not.
bool isBlankLine(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), isSpacesClass);
}

namespace {

// A code point of a UTF-8 text in a class of UTF-16 units: no class holds a surrogate.
template<typename InClass> bool isCodePointIn(UChar32 c, InClass inClass)
{
    // The range test must come before the cast, which would cut U+10020 down to U+0020 and take it
    // for a space.
    return c <= 0xFFFF && inClass(static_cast<char16_t>(c));
}

// Stops at the first character outside the class; an empty text passes. The ICU macro checks
// neither bounds nor validity, so the text must be well-formed, and offsets are 32-bit.
template<typename InClass> bool allOfUtf8(std::string_view text, InClass inClass)
{
    auto const* bytes = reinterpret_cast<uint8_t const*>(text.data());
    auto const length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = bytes[i];
        if (c < 0x80)
            ++i;
        else
            U8_NEXT_UNSAFE(bytes, i, c);
        if (!isCodePointIn(c, inClass))
            return false;
    }
    return true;
}

// Trims whole characters, never single bytes: a no-break space, C2 A0, goes as one, so the cut
// cannot fall inside a character. Needs well-formed UTF-8, as allOfUtf8 does.
template<typename InClass> std::string_view trimmedUtf8By(std::string_view line, InClass inClass)
{
    auto const* bytes = reinterpret_cast<uint8_t const*>(line.data());
    auto const length = static_cast<int32_t>(line.size());
    int32_t start = 0;
    while (start < length) {
        // The macro moves the index it is given, so it works on a copy; start still points at the
        // first kept character when the loop breaks.
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT_UNSAFE(bytes, next, c);
        if (!isCodePointIn(c, inClass))
            break;
        start = next;
    }
    int32_t end = length;
    // If anything is left, the character at start is outside the class, so the backward scan ends
    // there at the latest.
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV_UNSAFE(bytes, previous, c);
        if (!isCodePointIn(c, inClass))
            break;
        end = previous;
    }
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

} // namespace

// True for an empty text, but not for one holding a tab, which this class leaves out.
bool isBlankText(std::string_view text)
{
    return allOfUtf8(text, isSpacesAndNewlinesClass);
}

bool lines::isBlankUtf8Line(std::string_view line)
{
    return allOfUtf8(line, isSpacesClass);
}

std::string_view lines::trimmedUtf8Spaces(std::string_view line)
{
    return trimmedUtf8By(line, isSpacesClass);
}

std::string_view lines::trimmedSpacesAndNewlines(std::string_view text)
{
    return trimmedUtf8By(text, isSpacesAndNewlinesClass);
}

// The switch has no default; the empty view after it is reached just by a value that is none of
// the enumerators. The other title functions work the same way.
std::u16string_view title(NumberingStyle style)
{
    switch (style) {
    case NumberingStyle::decimalPeriod:
        return u"1.  2.  3.";
    case NumberingStyle::zeroPaddedPeriod:
        return u"01.  02.  03.";
    case NumberingStyle::decimalParenthesis:
        return u"1)  2)  3)";
    }
    return {};
}

std::u16string_view title(JoinSeparator separator)
{
    switch (separator) {
    case JoinSeparator::space:
        return u"Space";
    case JoinSeparator::comma:
        return u"Comma (,)";
    case JoinSeparator::commaSpace:
        return u"Comma + space";
    case JoinSeparator::semicolon:
        return u"Semicolon (;)";
    case JoinSeparator::pipe:
        return u"Pipe (|)";
    }
    return {};
}

std::u16string_view separatorText(JoinSeparator separator)
{
    switch (separator) {
    case JoinSeparator::space:
        return u" ";
    case JoinSeparator::comma:
        return u",";
    case JoinSeparator::commaSpace:
        return u", ";
    case JoinSeparator::semicolon:
        return u";";
    case JoinSeparator::pipe:
        return u"|";
    }
    return {};
}

std::u16string_view title(SplitDelimiter delimiter)
{
    switch (delimiter) {
    case SplitDelimiter::comma:
        return u"Comma (,)";
    case SplitDelimiter::tab:
        return u"Tab";
    case SplitDelimiter::semicolon:
        return u"Semicolon (;)";
    case SplitDelimiter::custom:
        return u"Custom\u2026";
    }
    return {};
}

// The custom case leaves the switch and shares the empty result with values outside the
// enumeration, so callers must test before using it.
std::optional<std::u16string_view> delimiterText(SplitDelimiter delimiter)
{
    switch (delimiter) {
    case SplitDelimiter::comma:
        return u",";
    case SplitDelimiter::tab:
        return u"\t";
    case SplitDelimiter::semicolon:
        return u";";
    case SplitDelimiter::custom:
        break;
    }
    return std::nullopt;
}

std::u16string_view title(RegexPreset preset)
{
    switch (preset) {
    case RegexPreset::emailAddress:
        return u"Email address";
    case RegexPreset::url:
        return u"URL (http/https)";
    case RegexPreset::containsAt:
        return u"Contains @";
    case RegexPreset::containsDigit:
        return u"Contains a digit";
    case RegexPreset::nonEmptyLines:
        return u"Non-empty lines";
    case RegexPreset::customPattern:
        return u"Custom pattern\u2026";
    }
    return {};
}

// None of the patterns is anchored, so titles such as "Contains @" hold when the matcher searches
// within the line rather than matching the whole of it.
std::optional<std::u16string_view> presetPattern(RegexPreset preset)
{
    switch (preset) {
    case RegexPreset::emailAddress:
        // Needs a dot followed by at least two ASCII letters somewhere after the @, so a bare host
        // name does not match.
        return u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}";
    case RegexPreset::url:
        return u"https?://\\S+";
    case RegexPreset::containsAt:
        return u"@";
    case RegexPreset::containsDigit:
        return u"\\d";
    case RegexPreset::nonEmptyLines:
        // ICU counts CR as white space, so a line holding just a CR does not match here, though
        // isBlankLine does not call it blank.
        return u"\\S";
    case RegexPreset::customPattern:
        break;
    }
    return std::nullopt;
}

} // namespace wordloom
