// SPDX-License-Identifier: MIT
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordloom {

// The longest UTF-8 text the core takes: ICU counts lengths in 32-bit integers.
inline constexpr std::size_t maximumUtf8TextBytes = INT32_MAX;

// UTF-8 from outside (standard input, clipboard bytes, the defaults file) into the core's
// UTF-16; nothing when the bytes are not well-formed UTF-8 (or longer than the core takes),
// so nothing is ever replaced.
std::optional<std::u16string> utf16FromUtf8(std::string_view bytes);

// utf16FromUtf8 into `out`, which has room for one unit a byte: the units written.
std::optional<std::size_t> decodeUtf8(std::string_view bytes, char16_t* out);

// Whether utf16FromUtf8 takes the bytes, found without decoding them: for the tools that work
// on UTF-8 as it came.
bool isWellFormedUtf8(std::string_view bytes);
// The same, a large text checked a stretch each by up to `threads` threads.
bool isWellFormedUtf8(std::string_view bytes, std::size_t threads);
// Where a stretch of a text cut at about `offset` starts, at most three bytes back, so that
// the stretches are well-formed one by one exactly when the whole text is.
std::size_t utf8StretchStart(std::string_view bytes, std::size_t offset);

// The UTF-16 of bytes known to be well-formed UTF-8, into `out`, which has room for one unit a
// byte; returns the units written. Reuses the caller's storage for many short texts.
std::size_t decodeWellFormedUtf8(std::string_view bytes, char16_t* out);

// The core's UTF-16 out as UTF-8, at any length: a transform may make a text longer than
// ICU's 32-bit lengths. A lone surrogate cannot be encoded and becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

// The UTF-8 of a text handed over piece by piece as it is encoded, so that a large text never
// exists twice in memory. A sink returning false stops the encoding; so does the result.
bool encodeUtf8InChunks(std::u16string_view text, std::function<bool(std::string_view bytes)> const& sink);

// UTF-8 of a text handed over in pieces of UTF-16, written straight into one growing block:
// the same bytes as utf8FromUtf16 of the pieces joined, a surrogate pair cut between two
// pieces included.
class Utf8Builder {
public:
    explicit Utf8Builder(std::size_t expectedBytes);

    void append(std::u16string_view units)
    {
        // Short ASCII, such as most protected terms and spans, straight in.
        if (!m_pendingLead && units.size() <= shortUnits) {
            char* out = room(units.size());
            std::size_t ascii = asciiCopiedByEights(units, out);
            for (; ascii < units.size() && units[ascii] < 0x80; ++ascii)
                out[ascii] = static_cast<char>(units[ascii]);
            m_used += ascii;
            units.remove_prefix(ascii);
            if (units.empty())
                return;
        }
        appendEncoded(units);
    }
    void append(char16_t unit)
    {
        if (unit >= 0xD800 && unit < 0xE000) {
            append(std::u16string_view(&unit, 1));
            return;
        }
        char* out = room(3);
        if (unit < 0x80) {
            out[0] = static_cast<char>(unit);
            m_used += 1;
        } else if (unit < 0x800) {
            out[0] = static_cast<char>(0xC0 | (unit >> 6));
            out[1] = static_cast<char>(0x80 | (unit & 0x3F));
            m_used += 2;
        } else {
            out[0] = static_cast<char>(0xE0 | (unit >> 12));
            out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (unit & 0x3F));
            m_used += 3;
        }
    }
    // Room for `bytes` bytes at the end, written by the caller and then counted by wrote().
    char* room(std::size_t bytes)
    {
        if (m_pendingLead && bytes)
            settlePendingLead();
        if (m_bytes.size() - m_used < bytes)
            grow(bytes);
        return m_bytes.data() + m_used;
    }
    void wrote(std::size_t bytes) { m_used += bytes; }
    // The bytes so far; a first half of a pair still waiting for its second ends as U+FFFD.
    std::string take();

    // What was appended after mark() is taken back by rollBack().
    struct Mark {
        std::size_t used;
        char16_t pendingLead;
    };
    Mark mark() const { return { m_used, m_pendingLead }; }
    void rollBack(Mark mark)
    {
        m_used = mark.used;
        m_pendingLead = mark.pendingLead;
    }

private:
    // Pieces this short are copied unit by unit while they are ASCII: the encoder's set-up
    // cost more than they do (cli/bench/peers.sh corpus, uppercase of 2 MB under callgrind:
    // 119.3 million instructions down to 117.2 million; 10 MB on one core, median of 21
    // interleaved runs at load 15: 60.8 down to 59.4 ms).
    static constexpr std::size_t shortUnits = 32;

    // The whole blocks of eight ASCII units from the start of `units`, copied as bytes; how
    // many units that was. Against unit by unit: uppercase of the 10 MB mixed text with the
    // default terms from 465.5 to 457.3 million instructions (callgrind, one core).
    static std::size_t asciiCopiedByEights(std::u16string_view units, char* out)
    {
        std::size_t copied = 0;
#if defined(__SSE2__)
        __m128i const nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
        for (; copied + 8 <= units.size(); copied += 8) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(units.data() + copied));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, nonAscii), _mm_setzero_si128()))
                != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + copied), _mm_packus_epi16(block, block));
        }
#else
        (void)units;
        (void)out;
#endif
        return copied;
    }
    void appendEncoded(std::u16string_view units);
    void settlePendingLead();
    void grow(std::size_t bytes);

    std::string m_bytes;
    std::size_t m_used { 0 };
    char16_t m_pendingLead { 0 };
};

namespace detail {
// utf8FromUtf16 handing ICU at most `pieceUnits` code units at a time (at least 2), so that
// tests can reach the seams between pieces without gigabytes of text.
std::string utf8FromUtf16InPieces(std::u16string_view text, std::size_t pieceUnits);
} // namespace detail

} // namespace wordloom
