// SPDX-License-Identifier: MIT
#include "text/Utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordloom {

namespace {

// Clipboard texts are mostly ASCII: widening those runs sixteen bytes at a time leaves the
// general decoder only the runs that need it (cli/bench/peers.sh, remove-empty of 1M lines,
// perf: the decoding takes about a fifth of the time of the byte-by-byte loop).
std::size_t widenAscii(char const* bytes, std::size_t size, char16_t* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i const zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes + i));
        if (_mm_movemask_epi8(chunk) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < size && static_cast<unsigned char>(bytes[i]) < 0x80; ++i)
        out[i] = static_cast<char16_t>(bytes[i]);
    return i;
}

std::size_t asciiRunLength(char const* bytes, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes + i));
        if (int high = _mm_movemask_epi8(chunk))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
#endif
    for (; i < size && static_cast<unsigned char>(bytes[i]) < 0x80; ++i) { }
    return i;
}

// The counterpart of widenAscii, sixteen units at a time while none is above U+007F. With the
// encoder below it replaces ICU's measuring pass and converting pass (cli/bench/peers.sh, perf:
// encoding 40 % less time for uppercase of the mixed text, a tenth for remove-empty of 1M lines).
std::size_t narrowAscii(char16_t const* units, std::size_t size, char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i const high = _mm_set1_epi16(static_cast<short>(0xFF80));
    __m128i const zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<__m128i const*>(units + i));
        __m128i second = _mm_loadu_si128(reinterpret_cast<__m128i const*>(units + i + 8));
        __m128i above = _mm_and_si128(_mm_or_si128(first, second), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i < size && units[i] < 0x80; ++i)
        out[i] = static_cast<char>(units[i]);
    return i;
}

// UTF-8 of `size` units into `out`, which has room for three bytes a unit (a surrogate pair
// takes four bytes for two units, a lone surrogate the three of U+FFFD). Returns the bytes
// written.
std::size_t encodeUnits(char16_t const* units, std::size_t size, char* out)
{
    char* const start = out;
    std::size_t i = 0;
    auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
    while (i < size) {
        std::size_t ascii = narrowAscii(units + i, size - i, out);
        i += ascii;
        out += ascii;
        for (; i < size && units[i] >= 0x80; ++i) {
            char32_t c = units[i];
            if (c < 0x800) {
                put(0xC0 | (c >> 6));
                put(0x80 | (c & 0x3F));
                continue;
            }
            if (U16_IS_LEAD(c) && i + 1 < size && U16_IS_TRAIL(units[i + 1])) {
                c = U16_GET_SUPPLEMENTARY(c, units[i + 1]);
                ++i;
                put(0xF0 | (c >> 18));
                put(0x80 | ((c >> 12) & 0x3F));
                put(0x80 | ((c >> 6) & 0x3F));
                put(0x80 | (c & 0x3F));
                continue;
            }
            if (U16_IS_SURROGATE(c))
                c = 0xFFFD;
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(out - start);
}

// A surrogate pair stays in one piece, or it would come out as two U+FFFD.
std::size_t pieceLength(std::u16string_view text, std::size_t pieceUnits)
{
    std::size_t size = std::min(pieceUnits, text.size());
    if (size > 1 && size < text.size() && U16_IS_LEAD(text[size - 1]) && U16_IS_TRAIL(text[size]))
        --size;
    return size;
}

template<typename Sink> bool encodeInPieces(std::u16string_view text, std::size_t pieceUnits, Sink&& sink)
{
    std::string buffer(3 * std::min(pieceUnits, text.size()), '\0');
    while (!text.empty()) {
        std::size_t size = pieceLength(text, pieceUnits);
        std::size_t length = encodeUnits(text.data(), size, buffer.data());
        if (!sink(std::string_view(buffer.data(), length)))
            return false;
        text.remove_prefix(size);
    }
    return true;
}

// Small enough to stay in the cache between encoding and writing.
constexpr std::size_t chunkUnits = 16384;

} // namespace

std::optional<std::size_t> decodeUtf8(std::string_view bytes, char16_t* out)
{
    if (bytes.size() > maximumUtf8TextBytes)
        return std::nullopt;
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    auto const length = static_cast<int32_t>(bytes.size());
    std::size_t written = 0;
    int32_t offset = 0;
    while (offset < length) {
        auto const ascii = widenAscii(
            bytes.data() + offset, bytes.size() - static_cast<std::size_t>(offset), out + written);
        written += ascii;
        offset += static_cast<int32_t>(ascii);
        // Decoded and checked here rather than by ICU's converter, which costs a call per run
        // of accented letters (cli/bench/peers.sh, perf of uppercase of the mixed text:
        // u_strFromUTF8WithSub's 2 % gone, the decoding itself no slower).
        while (offset < length && data[offset] >= 0x80) {
            UChar32 c = 0;
            U8_NEXT(data, offset, length, c);
            if (c < 0)
                return std::nullopt;
            U16_APPEND_UNSAFE(out, written, c);
        }
    }
    return written;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes)
{
    if (bytes.size() > maximumUtf8TextBytes)
        return std::nullopt;
    // UTF-16 never needs more code units than UTF-8 has bytes.
    std::u16string text(bytes.size(), u'\0');
    auto written = decodeUtf8(bytes, text.data());
    if (!written)
        return std::nullopt;
    text.resize(*written);
    return text;
}

bool isWellFormedUtf8(std::string_view bytes)
{
    if (bytes.size() > maximumUtf8TextBytes)
        return false;
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    auto const length = static_cast<int32_t>(bytes.size());
    int32_t offset = 0;
    while (offset < length) {
        offset += static_cast<int32_t>(asciiRunLength(bytes.data() + offset, bytes.size() - offset));
        // The same well-formedness as u_strFromUTF8: no surrogates, no overlong or cut sequences.
        while (offset < length && data[offset] >= 0x80) {
            UChar32 c = 0;
            U8_NEXT(data, offset, length, c);
            if (c < 0)
                return false;
        }
    }
    return true;
}

namespace {

// Where a stretch of a text may start: not inside a sequence, or (after three continuation
// bytes, which no sequence has) anywhere, since the stretch after it is then rejected anyway.
std::size_t stretchStart(std::string_view bytes, std::size_t offset)
{
    for (std::size_t back = 0; back < 3 && offset < bytes.size() && (bytes[offset] & 0xC0) == 0x80; ++back)
        --offset;
    return offset;
}

} // namespace

// A text cut where no sequence is cut is well-formed when each stretch is. Uppercase of mixed
// prose on four threads, where the check on the thread that writes the result took a sixth
// (100 MB) to a quarter (10 MB) of its time: 10 MB from 0.050 to 0.036 s with stretches of
// 1 MB checked side by side (perf stat, load 4 on 15 cores).
bool isWellFormedUtf8(std::string_view bytes, std::size_t threads)
{
    constexpr std::size_t stretchBytes = std::size_t { 1 } << 20;
    std::size_t stretches = std::min(threads, bytes.size() / stretchBytes);
    if (stretches < 2 || bytes.size() > maximumUtf8TextBytes)
        return isWellFormedUtf8(bytes);
    std::vector<std::size_t> starts { 0 };
    for (std::size_t i = 1; i < stretches; ++i)
        starts.push_back(std::max(starts.back(), stretchStart(bytes, bytes.size() / stretches * i)));
    starts.push_back(bytes.size());
    std::vector<char> wellFormed(stretches, 0);
    auto check = [&](std::size_t i) {
        wellFormed[i] = isWellFormedUtf8(bytes.substr(starts[i], starts[i + 1] - starts[i]));
    };
    {
        std::vector<std::jthread> checkers;
        for (std::size_t i = 1; i < stretches; ++i) {
            try {
                checkers.emplace_back(check, i);
            } catch (std::system_error const&) {
                // No thread to be had: this one checks the stretch itself.
                check(i);
            }
        }
        check(0);
    }
    return std::all_of(wellFormed.begin(), wellFormed.end(), [](char good) { return good != 0; });
}

std::size_t decodeWellFormedUtf8(std::string_view bytes, char16_t* out)
{
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size();) {
        auto const ascii = widenAscii(bytes.data() + offset, bytes.size() - offset, out + written);
        written += ascii;
        offset += ascii;
        while (offset < bytes.size() && data[offset] >= 0x80) {
            UChar32 c = 0;
            U8_NEXT_UNSAFE(data, offset, c);
            U16_APPEND_UNSAFE(out, written, c);
        }
    }
    return written;
}

bool encodeUtf8InChunks(std::u16string_view text, std::function<bool(std::string_view bytes)> const& sink)
{
    return encodeInPieces(text, chunkUnits, sink);
}

Utf8Builder::Utf8Builder(std::size_t expectedBytes)
{
    m_bytes.resize(expectedBytes);
}

void Utf8Builder::grow(std::size_t bytes)
{
    m_bytes.resize(std::max(m_used + bytes, m_bytes.size() + m_bytes.size() / 2));
}

void Utf8Builder::settlePendingLead()
{
    if (!m_pendingLead)
        return;
    char16_t const lead = m_pendingLead;
    m_pendingLead = 0;
    m_used += encodeUnits(&lead, 1, room(3));
}

void Utf8Builder::append(std::u16string_view units)
{
    if (units.empty())
        return;
    if (m_pendingLead && U16_IS_TRAIL(units[0])) {
        char16_t const pair[] { m_pendingLead, units[0] };
        m_pendingLead = 0;
        m_used += encodeUnits(pair, 2, room(4));
        units.remove_prefix(1);
    }
    if (units.empty())
        return;
    // A pair whose second half is in the next piece.
    char16_t const last = units.back();
    bool const holdsLastBack = U16_IS_LEAD(last);
    if (holdsLastBack)
        units.remove_suffix(1);
    char* out = room(3 * units.size());
    m_used += encodeUnits(units.data(), units.size(), out);
    if (holdsLastBack)
        m_pendingLead = last;
}

std::string Utf8Builder::take()
{
    settlePendingLead();
    m_bytes.resize(m_used);
    m_used = 0;
    return std::move(m_bytes);
}

std::string detail::utf8FromUtf16InPieces(std::u16string_view text, std::size_t pieceUnits)
{
    std::string bytes;
    bytes.reserve(text.size());
    encodeInPieces(text, pieceUnits, [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    return detail::utf8FromUtf16InPieces(text, chunkUnits);
}

} // namespace wordloom
