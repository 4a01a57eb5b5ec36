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

// The lines of splitLines(_:) one by one, without collecting them; returns the trailing flag.
template<typename Unit, typename Visit> bool forEachLine(std::basic_string_view<Unit> text, Visit visit)
{
    bool trailingNewline = !text.empty() && text.back() == Unit('\n');
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::basic_string_view<Unit>::npos) {
            if (!trailingNewline)
                visit(index, text.substr(start));
            return trailingNewline;
        }
        visit(index, text.substr(start, end - start));
        start = end + 1;
    }
}

// What isBlankLine, trimmedSpaces and trimmedSpacesAndNewlines decide for the UTF-16 of a
// UTF-8 text.
bool isBlankLine(std::string_view line);
std::string_view trimmedSpaces(std::string_view line);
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
void mapLines(std::basic_string_view<typename Out::Unit> text, Out& out, Transform transform)
{
    bool trailingNewline
        = forEachLine(text, [&](std::size_t index, std::basic_string_view<typename Out::Unit> line) {
              if (index > 0)
                  out.append(typename Out::Unit('\n'));
              transform(index, line, out);
          });
    if (trailingNewline)
        out.append(typename Out::Unit('\n'));
}

} // namespace wordloom::lines
