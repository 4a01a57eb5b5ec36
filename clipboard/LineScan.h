// SPDX-License-Identifier: MIT
#pragma once

// What the line tools share among their source files: the lines of a text walked without
// collecting them, and the ICU views. Not for use outside clipboard/.

#include "clipboard/LineTools.h"
#include "text/IcuText.h"
#include "text/LocalizedOrder.h"
#include "text/UnitScan.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unicode/locid.h>

namespace wordloom::lines {

inline constexpr char16_t lineFeed = u'\n';
inline constexpr char16_t carriageReturn = u'\r';
inline constexpr char16_t tab = u'\t';
inline constexpr char16_t space = u' ';
inline constexpr char16_t bullet = u'\u2022';

// Views the code units without copying them; ICU only reads through it.
using icutext::aliasOf;
using icutext::viewOf;

using icutext::currentLocale;

inline std::u16string joinWithLineFeeds(std::span<std::u16string_view const> lines)
{
    return joinLines(lines, false);
}

inline std::size_t findLineFeed(std::u16string_view text, std::size_t start)
{
    constexpr UnitSet<1> lineFeeds(u"\n");
    std::size_t const at = findFirstOf(text, start, lineFeeds);
    return at < text.size() ? at : std::u16string_view::npos;
}

inline std::size_t countLineFeeds(std::u16string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = findLineFeed(text, 0); at != std::u16string_view::npos;
         at = findLineFeed(text, at + 1))
        ++count;
    return count;
}

// The same over UTF-8, where no byte of a longer character can pass for a line feed.
inline std::size_t findLineFeed(std::string_view text, std::size_t start)
{
    if (start >= text.size())
        return std::string_view::npos;
    auto const* found = static_cast<char const*>(std::memchr(text.data() + start, '\n', text.size() - start));
    return found ? static_cast<std::size_t>(found - text.data()) : std::string_view::npos;
}

// The line feeds of a UTF-8 text in order, found 64 bytes at a time and handed out from a bit
// mask: a short line costs a bit scan instead of a call to memchr. With the blank test below
// that decodes nothing on most lines, and the runs of kept lines copied at once, the 1M-line
// file of cli/bench/peers.sh (median of 11 interleaved runs, output to a file, load 2.7):
// join 26.9 to 20.1 ms, remove-empty 25.6 to 20.0 ms, number 40.5 to 33.0 ms (with its
// counted markers); perf of join: the memchr calls and the decoding of every line's first
// character were a third of the time.
class LineFeeds {
public:
    explicit LineFeeds(std::string_view text)
        : m_text(text)
    {
        m_mask = maskAt(0);
    }
    // The next line feed, or npos once there is none.
    std::size_t next()
    {
        while (m_mask == 0) {
            m_block += blockBytes;
            if (m_block >= m_text.size())
                return std::string_view::npos;
            m_mask = maskAt(m_block);
        }
        std::size_t const at = m_block + static_cast<std::size_t>(std::countr_zero(m_mask));
        m_mask &= m_mask - 1;
        return at;
    }

private:
    static constexpr std::size_t blockBytes = 64;

    std::uint64_t maskAt(std::size_t block) const
    {
        if (block >= m_text.size())
            return 0;
        char const* bytes = m_text.data() + block;
        std::size_t const left = m_text.size() - block;
#if defined(__SSE2__)
        if (left >= blockBytes) {
            __m128i const feeds = _mm_set1_epi8('\n');
            std::uint64_t mask = 0;
            for (std::size_t lane = 0; lane < 4; ++lane) {
                __m128i chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes + 16 * lane));
                auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feeds)));
                mask |= std::uint64_t { bits } << (16 * lane);
            }
            return mask;
        }
#endif
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < std::min(left, blockBytes); ++i)
            mask |= std::uint64_t { bytes[i] == '\n' } << i;
        return mask;
    }

    std::string_view m_text;
    std::size_t m_block { 0 };
    std::uint64_t m_mask { 0 };
};

// What each encoding's walk finds its line feeds with.
inline LineFeeds lineFeedsOf(std::string_view text)
{
    return LineFeeds(text);
}

class UnitLineFeeds {
public:
    explicit UnitLineFeeds(std::u16string_view text)
        : m_text(text)
    {
    }
    std::size_t next()
    {
        std::size_t const at = findLineFeed(m_text, m_start);
        m_start = at + 1;
        return at;
    }

private:
    std::u16string_view m_text;
    std::size_t m_start { 0 };
};

inline UnitLineFeeds lineFeedsOf(std::u16string_view text)
{
    return UnitLineFeeds(text);
}

// How often a walk over a text tells how far it is done with it (DoneWith).
inline constexpr std::size_t doneWithBytes = std::size_t { 1 } << 20;
inline DoneWith const noDoneWith;

// The lines of splitLines(_:) one by one, without collecting them; returns the trailing flag.
// `done`, if given, is told about every doneWithBytes how far the lines have been visited.
template<typename Unit, typename Visit>
bool forEachLine(std::basic_string_view<Unit> text, Visit visit, DoneWith const& done = noDoneWith)
{
    bool trailingNewline = !text.empty() && text.back() == Unit('\n');
    std::size_t start = 0;
    std::size_t nextDone = done ? doneWithBytes : std::basic_string_view<Unit>::npos;
    auto feeds = lineFeedsOf(text);
    for (std::size_t index = 0;; ++index) {
        std::size_t end = feeds.next();
        if (end == std::basic_string_view<Unit>::npos) {
            if (!trailingNewline)
                visit(index, text.substr(start));
            return trailingNewline;
        }
        visit(index, text.substr(start, end - start));
        start = end + 1;
        if (start >= nextDone) {
            done(start);
            nextDone = start + doneWithBytes;
        }
    }
}

// What isBlankLine, trimmedSpaces and trimmedSpacesAndNewlines decide for the UTF-16 of a
// UTF-8 text.
bool isBlankUtf8Line(std::string_view line);
std::string_view trimmedUtf8Spaces(std::string_view line);

inline bool isAsciiSpace(char byte)
{
    return byte == ' ' || byte == '\t';
}

// Most lines start, after a few spaces or tabs, with an ASCII character outside the spaces
// class, and end with one: only the others are decoded.
inline bool isBlankLine(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && isAsciiSpace(line[first]))
        ++first;
    if (first == line.size())
        return true;
    if (static_cast<unsigned char>(line[first]) < 0x80)
        return false;
    return isBlankUtf8Line(line.substr(first));
}
inline std::string_view trimmedSpaces(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && isAsciiSpace(line[first]))
        ++first;
    std::size_t end = line.size();
    while (end > first && isAsciiSpace(line[end - 1]))
        --end;
    bool const asciiEnds = first == end
        || (static_cast<unsigned char>(line[first]) < 0x80
            && static_cast<unsigned char>(line[end - 1]) < 0x80);
    return asciiEnds ? line.substr(first, end - first) : trimmedUtf8Spaces(line.substr(first, end - first));
}
std::string_view trimmedSpacesAndNewlines(std::string_view text);

// A UTF-8 text in UTF-16 for ICU, some thousand bytes of whole lines at a time (every block
// but the last ends with its line feed; a line longer than a block is one block), decoded into
// storage kept from block to block: the widening runs over long stretches instead of stopping
// at every short line (cli/bench/peers.sh, matching '\\d' over 1M lines: 13 % less time than
// decoding line by line), and the text never exists whole in UTF-16.
inline constexpr std::size_t utf16BlockBytes = 32768;
template<typename Visit> void forEachUtf16Block(std::string_view text, std::size_t blockBytes, Visit visit)
{
    std::u16string units;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.size();
        if (end - start > blockBytes) {
            // Up to the last line feed of the block, or past the end of a line longer than it.
            auto const* last = static_cast<char const*>(::memrchr(text.data() + start, '\n', blockBytes));
            std::size_t cut = last ? static_cast<std::size_t>(last - text.data())
                                   : findLineFeed(text, start + blockBytes);
            end = cut == std::string_view::npos ? text.size() : cut + 1;
        }
        std::string_view block = text.substr(start, end - start);
        if (units.size() < block.size())
            units.resize(std::max(block.size(), std::min(2 * units.size(), blockBytes)));
        visit(std::u16string_view(units.data(), decodeWellFormedUtf8(block, units.data())));
        start = end;
    }
}

// The runs of consecutive non-blank lines of a UTF-8 text, each as its bytes from the start of
// its first line to the end of its last, line feeds between them included; returns the
// trailing flag. Tools that keep lines as they are copy a run at once instead of line by line.
// When `done` is given, runs are also cut about every doneWithBytes, where it is told how far
// the text has been visited.
template<typename Visit> bool forEachNonBlankRun(std::string_view text, Visit visit, DoneWith const& done)
{
    constexpr std::size_t none = std::string_view::npos;
    bool const trailingNewline = !text.empty() && text.back() == '\n';
    std::size_t runStart = none;
    std::size_t runEnd = 0;
    std::size_t nextDone = done ? doneWithBytes : none;
    auto feeds = lineFeedsOf(text);
    for (std::size_t start = 0;;) {
        std::size_t feed = feeds.next();
        std::size_t const end = feed == none ? text.size() : feed;
        bool const last = feed == none;
        if (!(last && trailingNewline)) {
            if (isBlankLine(text.substr(start, end - start))) {
                if (runStart != none)
                    visit(text.substr(runStart, runEnd - runStart));
                runStart = none;
            } else {
                if (runStart == none)
                    runStart = start;
                runEnd = end;
            }
        }
        if (last)
            break;
        start = end + 1;
        if (start >= nextDone) {
            // A run cut between two lines gives the same output as whole: what goes between
            // runs is what stood between those lines.
            if (runStart != none)
                visit(text.substr(runStart, runEnd - runStart));
            runStart = none;
            done(start);
            nextDone = start + doneWithBytes;
        }
    }
    if (runStart != none)
        visit(text.substr(runStart, runEnd - runStart));
    return trailingNewline;
}

// A result collected whole, reserved once so that a large text is never copied as it grows;
// reserved pages that stay unused cost nothing.
class WholeResult {
public:
    using Unit = char16_t;
    explicit WholeResult(std::size_t expected) { m_text.reserve(expected); }
    void append(std::u16string_view piece) { m_text.append(piece); }
    void append(char16_t unit) { m_text.push_back(unit); }
    std::u16string take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

// A result handed on in pieces through a buffer that stays in the cache: the output of a
// large text is written as it is made instead of first filling fresh pages (cli/bench/peers.sh,
// 1M lines, with the line-feed scan above: remove-empty, number and join take half the time
// they took). A long piece goes out on its own.
class StreamedBytes {
public:
    using Unit = char;
    explicit StreamedBytes(ByteSink const& sink)
        : m_sink(sink)
    {
    }
    void append(std::string_view piece)
    {
        if (piece.size() > m_buffer.size() - m_used) {
            finish();
            if (piece.size() >= m_buffer.size()) {
                pass(piece);
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, piece.data(), piece.size());
        m_used += piece.size();
    }
    void append(char byte)
    {
        if (m_used == m_buffer.size())
            finish();
        m_buffer[m_used++] = byte;
    }
    // The piece with every line feed made into `byte`, copied through the buffer.
    void appendReplacingLineFeeds(std::string_view piece, char byte)
    {
        while (!piece.empty()) {
            if (m_used == m_buffer.size())
                finish();
            std::size_t const count = std::min(piece.size(), m_buffer.size() - m_used);
            char* to = m_buffer.data() + m_used;
            std::memcpy(to, piece.data(), count);
            // A select per byte, no branch: the compiler vectorises it.
            for (std::size_t i = 0; i < count; ++i)
                to[i] = to[i] == '\n' ? byte : to[i];
            m_used += count;
            piece.remove_prefix(count);
        }
    }
    void finish()
    {
        pass(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
    }

private:
    void pass(std::string_view bytes)
    {
        if (!bytes.empty() && !m_stopped)
            m_stopped = !m_sink(bytes);
    }

    ByteSink const& m_sink;
    std::array<char, 65536> m_buffer;
    std::size_t m_used { 0 };
    bool m_stopped { false };
};

// Rewrites line by line into a result, keeping the trailing newline.
template<typename Out, typename Transform>
void mapLines(std::basic_string_view<typename Out::Unit> text, Out& out, Transform transform,
    DoneWith const& done = noDoneWith)
{
    bool trailingNewline = forEachLine(
        text,
        [&](std::size_t index, std::basic_string_view<typename Out::Unit> line) {
            if (index > 0)
                out.append(typename Out::Unit('\n'));
            transform(index, line, out);
        },
        done);
    if (trailingNewline)
        out.append(typename Out::Unit('\n'));
}

} // namespace wordloom::lines
