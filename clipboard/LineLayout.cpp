// SPDX-License-Identifier: MIT
// Remove Empty Lines, Number, Bullet, Join and Split: the tools that lay lines out anew.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace wordloom {

using namespace lines;

// ---- Remove Empty, Number, Bullet

namespace {

// Each writer serves both encodings: the lines of a UTF-16 or a UTF-8 text into a result of
// the same units.
template<typename Out> using TextOf = std::basic_string_view<typename Out::Unit>;
template<typename Out> constexpr typename Out::Unit lineFeedOf = '\n';

// Line feeds go before each kept line but the first, so "a\n\nb" becomes "a\nb" and a dropped line
// leaves no gap.
template<typename Out> void writeNonEmptyLines(TextOf<Out> text, Out& out)
{
    bool any = false;
    bool trailingNewline = forEachLine(text, [&](std::size_t, TextOf<Out> line) {
        if (isBlankLine(line))
            return;
        if (any)
            out.append(lineFeedOf<Out>);
        out.append(line);
        any = true;
    });
    // Depends only on what forEachLine returned, so it is written even when no line was kept.
    if (trailingNewline)
        out.append(lineFeedOf<Out>);
}

template<typename Out> void appendMarker(Out& out, std::size_t number, NumberingStyle style)
{
    // Room for the longest marker: the 20 digits of a 64-bit number, a sign and a space make 22.
    // The padding zero only joins a single digit.
    typename Out::Unit marker[24];
    std::size_t length = 0;
    // 7 becomes "07. " while 10 stays "10. ".
    if (style == NumberingStyle::zeroPaddedPeriod && number < 10)
        marker[length++] = '0';
    char digits[21];
    // No error check is needed, since 21 characters hold any 64-bit number.
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (char const* digit = digits; digit != end; ++digit)
        marker[length++] = static_cast<typename Out::Unit>(*digit);
    marker[length++] = style == NumberingStyle::decimalParenthesis ? ')' : '.';
    marker[length++] = ' ';
    out.append(TextOf<Out>(marker, length));
}

template<typename Out> void writeNumberedLines(TextOf<Out> text, NumberingStyle style, Out& out)
{
    // The number comes from the index passed in; no separate count of marked lines is kept. Blank
    // lines are copied untouched.
    mapLines(text, out, [style](std::size_t index, TextOf<Out> line, Out& result) {
        if (isBlankLine(line)) {
            result.append(line);
            return;
        }
        appendMarker(result, index + 1, style);
        result.append(trimmedSpaces(line));
    });
}

// The separator goes before each kept line but the first, so none leads or trails: "a\n\nb" with
// ", " gives "a, b". The result of forEachLine is ignored, so no final line feed is written.
template<typename Out> void writeJoinedLines(TextOf<Out> text, TextOf<Out> separator, Out& out)
{
    bool first = true;
    forEachLine(text, [&](std::size_t, TextOf<Out> line) {
        if (isBlankLine(line))
            return;
        if (!first)
            out.append(separator);
        out.append(line);
        first = false;
    });
}

} // namespace

std::u16string nonEmptyLines(std::u16string_view text)
{
    // Dropping lines only shortens the text, so its own size is enough.
    WholeResult result(text.size());
    writeNonEmptyLines(text, result);
    return result.take();
}

void streamNonEmptyLines(std::string_view text, ByteSink const& sink)
{
    StreamedBytes result(sink);
    writeNonEmptyLines(text, result);
    result.finish();
}

std::u16string numberedLines(std::u16string_view text, NumberingStyle style)
{
    // Allows 24 units a line, the size of the buffer in appendMarker; the two must change
    // together.
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * 24);
    writeNumberedLines(text, style, result);
    return result.take();
}

void streamNumberedLines(std::string_view text, NumberingStyle style, ByteSink const& sink)
{
    StreamedBytes result(sink);
    writeNumberedLines(text, style, result);
    result.finish();
}

namespace {

// U+2022 in each encoding.
constexpr std::u16string_view bulletIn(char16_t)
{
    return u"\u2022";
}
constexpr std::string_view bulletIn(char)
{
    return "\xE2\x80\xA2";
}
// The argument only picks the overload by its type; its value is not used.
template<typename Out> constexpr TextOf<Out> bulletOf = bulletIn(typename Out::Unit());

template<typename Out> void writeBulletedLines(TextOf<Out> text, Out& out)
{
    mapLines(text, out, [](std::size_t, TextOf<Out> line, Out& result) {
        auto trimmed = trimmedSpaces(line);
        // Lines that already have a bullet keep their indentation too, so a second run adds no
        // second bullet.
        if (trimmed.empty() || trimmed.starts_with(bulletOf<Out>)) {
            result.append(line);
            return;
        }
        result.append(bulletOf<Out>);
        result.append(typename Out::Unit(' '));
        result.append(trimmed);
    });
}

} // namespace

std::u16string bulletedLines(std::u16string_view text)
{
    // Bullet and space are one UTF-16 unit each: "a\nb" needs 3 + 2 * 2 = 7 units.
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * 2);
    writeBulletedLines(text, result);
    return result.take();
}

void streamBulletedLines(std::string_view text, ByteSink const& sink)
{
    StreamedBytes result(sink);
    writeBulletedLines(text, result);
    result.finish();
}

// ---- Join, Split

std::u16string joinedLines(std::u16string_view text, std::u16string_view separator)
{
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * separator.size());
    writeJoinedLines(text, separator, result);
    return result.take();
}

void streamJoinedLines(std::string_view text, std::string_view separator, ByteSink const& sink)
{
    StreamedBytes result(sink);
    writeJoinedLines(text, separator, result);
    result.finish();
}

namespace {

// The delimiter must not be empty, or start would never advance. Empty pieces stay as empty lines:
// "a,,b" at "," gives "a", "" and "b".
template<typename Out> void writeSplitText(TextOf<Out> text, TextOf<Out> delimiter, Out& out)
{
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(delimiter, start);
        out.append(trimmedSpaces(text.substr(start, end == TextOf<Out>::npos ? end : end - start)));
        if (end == TextOf<Out>::npos)
            break;
        out.append(lineFeedOf<Out>);
        // May equal text.size() when the text ends with the delimiter; substr then yields a last,
        // empty piece.
        start = end + delimiter.size();
    }
}

} // namespace

std::optional<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter)
{
    if (delimiter.empty())
        return std::nullopt;
    // Each delimiter has at least one unit and becomes one line feed, so the result never outgrows
    // the text.
    WholeResult result(text.size());
    writeSplitText(text, delimiter, result);
    return result.take();
}

void streamSplitText(std::string_view text, std::string_view delimiter, ByteSink const& sink)
{
    // The sink receives nothing here, where splitText returns nullopt.
    if (delimiter.empty())
        return;
    StreamedBytes result(sink);
    writeSplitText(text, delimiter, result);
    result.finish();
}

} // namespace wordloom
