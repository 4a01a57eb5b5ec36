// SPDX-License-Identifier: MIT
#pragma once

// What the line tools share among their source files: the lines of a text walked without
// collecting them, and the ICU views. Not for use outside clipboard/.

#include "clipboard/LineTools.h"
#include "text/IcuText.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/utf16.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordloom::lines {

inline constexpr char16_t lineFeed = u'\n';
inline constexpr char16_t carriageReturn = u'\r';
inline constexpr char16_t tab = u'\t';
inline constexpr char16_t space = u' ';
inline constexpr char16_t bullet = u'\u2022';

// Views the code units without copying them; ICU only reads through it.
using icutext::aliasOf;
using icutext::viewOf;

// The C and POSIX locales map to en_US_POSIX, whose collation orders ASCII by code point
// with every capital before every small letter; that is not an order a person would pick.
inline icu::Locale currentLocale()
{
    icu::Locale const& locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        return icu::Locale::getRoot();
    return locale;
}

inline std::u16string joinWithLineFeeds(std::span<std::u16string_view const> lines)
{
    return joinLines(lines, false);
}

// Eight code units per compare, the position straight from the mask: the scalar search of the
// standard library was most of the work of a line tool over short lines (cli/bench/peers.sh,
// perf of remove-empty over 1M lines).
inline std::size_t findLineFeed(std::u16string_view text, std::size_t start)
{
    char16_t const* data = text.data();
    std::size_t i = start;
#if defined(__SSE2__)
    __m128i const lineFeeds = _mm_set1_epi16(static_cast<short>(lineFeed));
    for (; i + 8 <= text.size(); i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<__m128i const*>(data + i));
        if (int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, lineFeeds)))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    }
#endif
    for (; i < text.size(); ++i) {
        if (data[i] == lineFeed)
            return i;
    }
    return std::u16string_view::npos;
}

inline std::size_t countLineFeeds(std::u16string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = findLineFeed(text, 0); at != std::u16string_view::npos;
         at = findLineFeed(text, at + 1))
        ++count;
    return count;
}

// The lines of splitLines(_:) one by one, without collecting them; returns the trailing flag.
template<typename Visit> bool forEachLine(std::u16string_view text, Visit visit)
{
    bool trailingNewline = !text.empty() && text.back() == lineFeed;
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::u16string_view::npos) {
            if (!trailingNewline)
                visit(index, text.substr(start));
            return trailingNewline;
        }
        visit(index, text.substr(start, end - start));
        start = end + 1;
    }
}

// A result collected whole, reserved once so that a large text is never copied as it grows;
// reserved pages that stay unused cost nothing.
class WholeResult {
public:
    explicit WholeResult(std::size_t expected) { m_text.reserve(expected); }
    void append(std::u16string_view piece) { m_text.append(piece); }
    void append(char16_t unit) { m_text.push_back(unit); }
    std::u16string take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

// A result handed on in pieces through a buffer that stays in the cache: the output of a
// large text is written as it is made instead of first filling fresh pages (cli/bench/peers.sh,
// 1M lines, with the scan below: remove-empty, number and join take half the time they took).
class StreamedResult {
public:
    explicit StreamedResult(ResultSink const& sink)
        : m_sink(sink)
    {
    }
    void append(std::u16string_view piece)
    {
        while (piece.size() > m_buffer.size() - m_used) {
            std::size_t room = m_buffer.size() - m_used;
            std::memcpy(m_buffer.data() + m_used, piece.data(), room * sizeof(char16_t));
            m_used += room;
            piece.remove_prefix(room);
            flush();
        }
        std::memcpy(m_buffer.data() + m_used, piece.data(), piece.size() * sizeof(char16_t));
        m_used += piece.size();
    }
    void append(char16_t unit)
    {
        if (m_used == m_buffer.size())
            flush();
        m_buffer[m_used++] = unit;
    }
    void finish()
    {
        pass(m_used);
        m_used = 0;
    }

private:
    // A lead surrogate waits for the unit after it.
    void flush()
    {
        std::size_t ready = m_used;
        if (U16_IS_LEAD(m_buffer[ready - 1]))
            --ready;
        pass(ready);
        std::memmove(m_buffer.data(), m_buffer.data() + ready, (m_used - ready) * sizeof(char16_t));
        m_used -= ready;
    }
    void pass(std::size_t units)
    {
        if (units > 0 && !m_stopped)
            m_stopped = !m_sink(std::u16string_view(m_buffer.data(), units));
    }

    ResultSink const& m_sink;
    std::array<char16_t, 16384> m_buffer;
    std::size_t m_used { 0 };
    bool m_stopped { false };
};

// Rewrites line by line into a result, keeping the trailing newline.
template<typename Out, typename Transform>
void mapLines(std::u16string_view text, Out& out, Transform transform)
{
    bool trailingNewline = forEachLine(text, [&](std::size_t index, std::u16string_view line) {
        if (index > 0)
            out.append(lineFeed);
        transform(index, line, out);
    });
    if (trailingNewline)
        out.append(lineFeed);
}

} // namespace wordloom::lines
