// SPDX-License-Identifier: MIT
// Remove Empty Lines, Number, Bullet, Join and Split: the tools that lay lines out anew.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <array>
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

// The markers of consecutive lines with their space, counted up in place rather than formatted
// anew for every line (perf of number over the 1M-line file of cli/bench/peers.sh: formatting
// the marker was a quarter of the time; perf stat, 30 runs: 24.7 to 20.3 ms).
template<typename Unit> class LineMarkers {
public:
    explicit LineMarkers(NumberingStyle style)
        : m_padded(style == NumberingStyle::zeroPaddedPeriod)
    {
        m_units[digitsEnd - 1] = '0';
        m_units[digitsEnd] = style == NumberingStyle::decimalParenthesis ? ')' : '.';
        m_units[digitsEnd + 1] = ' ';
    }
    // The marker of the next line, valid until the next call.
    std::basic_string_view<Unit> next()
    {
        countUp();
        std::size_t start = m_first;
        // "%02d." pads the numbers below ten.
        if (m_padded && m_first == digitsEnd - 1) {
            m_units[--start] = '0';
        }
        return std::basic_string_view<Unit>(m_units.data() + start, digitsEnd + 2 - start);
    }

private:
    static constexpr std::size_t digitsEnd = 22;

    void countUp()
    {
        std::size_t digit = digitsEnd;
        while (digit > m_first && m_units[digit - 1] == '9')
            m_units[--digit] = '0';
        if (digit == m_first)
            m_units[--m_first] = '1';
        else
            ++m_units[digit - 1];
    }

    std::array<Unit, digitsEnd + 2> m_units {};
    std::size_t m_first { digitsEnd - 1 };
    bool m_padded;
};

template<typename Out>
void writeNumberedLines(TextOf<Out> text, NumberingStyle style, Out& out, DoneWith const& done = noDoneWith)
{
    LineMarkers<typename Out::Unit> markers(style);
    mapLines(
        text, out,
        [&markers](std::size_t, TextOf<Out> line, Out& result) {
            auto marker = markers.next();
            if (isBlankLine(line)) {
                result.append(line);
                return;
            }
            result.append(marker);
            result.append(trimmedSpaces(line));
        },
        done);
}

template<typename Out>
void writeJoinedLines(TextOf<Out> text, TextOf<Out> separator, Out& out, DoneWith const& done = noDoneWith)
{
    bool first = true;
    forEachLine(
        text,
        [&](std::size_t, TextOf<Out> line) {
            if (isBlankLine(line))
                return;
            if (!first)
                out.append(separator);
            out.append(line);
            first = false;
        },
        done);
}

} // namespace

std::u16string nonEmptyLines(std::u16string_view text)
{
    // Dropping lines only shortens the text, so its own size is enough.
    WholeResult result(text.size());
    writeNonEmptyLines(text, result);
    return result.take();
}

// The kept lines as runs of whole lines: a long run goes out as the bytes it came in, without a
// copy (figures at LineFeeds).
void streamNonEmptyLines(std::string_view text, ByteSink const& sink, DoneWith const& done)
{
    StreamedBytes result(sink);
    bool any = false;
    bool trailingNewline = forEachNonBlankRun(
        text,
        [&](std::string_view run) {
            if (any)
                result.append('\n');
            result.append(run);
            any = true;
        },
        done);
    if (trailingNewline)
        result.append('\n');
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

void streamNumberedLines(
    std::string_view text, NumberingStyle style, ByteSink const& sink, DoneWith const& done)
{
    StreamedBytes result(sink);
    writeNumberedLines(text, style, result, done);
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

// With a separator of one byte a run of non-blank lines is copied at once, its line feeds
// turned into separators as it goes, instead of two appends a line (figures at LineFeeds).
void streamJoinedLines(
    std::string_view text, std::string_view separator, ByteSink const& sink, DoneWith const& done)
{
    StreamedBytes result(sink);
    if (separator.size() != 1) {
        writeJoinedLines(text, separator, result, done);
        result.finish();
        return;
    }
    bool first = true;
    forEachNonBlankRun(
        text,
        [&](std::string_view run) {
            if (!first)
                result.append(separator.front());
            result.appendReplacingLineFeeds(run, separator.front());
            first = false;
        },
        done);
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
