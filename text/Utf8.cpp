// SPDX-License-Identifier: MIT
#include "text/Utf8.h"

#include "text/ProcessorFeatures.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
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
        // All sixteen are widened, the ones from the first other byte on to be overwritten:
        // `out` has room for a unit a byte, and never runs ahead of the bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
        if (int high = _mm_movemask_epi8(chunk))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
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

// The scalar of a two- or three-byte sequence at `offset`, checked as U8_NEXT checks it, and
// its length; 0 for anything else (four bytes, or not well-formed), which U8_NEXT then
// decides. Accented Latin, Greek and CJK take this path. With widenAscii storing whole blocks,
// uppercase of the cli/bench/peers.sh corpus (one byte in ten above ASCII): decoding 8.2 % of
// the perf samples on one core down to 5.9 %, 7.2 down to 5.6 million instructions for 2 MB
// (callgrind).
struct ShortSequence {
    char16_t unit;
    int32_t length;
};

inline ShortSequence shortSequenceAt(uint8_t const* data, int32_t offset, int32_t length)
{
    uint8_t const lead = data[offset];
    if (lead >= 0xC2 && lead < 0xE0 && offset + 1 < length && (data[offset + 1] & 0xC0) == 0x80)
        return { static_cast<char16_t>((lead & 0x1F) << 6 | (data[offset + 1] & 0x3F)), 2 };
    if (lead >= 0xE0 && lead < 0xF0 && offset + 2 < length) {
        uint8_t const second = data[offset + 1];
        // No overlong form (E0 needs A0 and up), no surrogate (ED needs below A0).
        uint8_t const secondFrom = lead == 0xE0 ? 0xA0 : 0x80;
        uint8_t const secondTo = lead == 0xED ? 0x9F : 0xBF;
        if (second >= secondFrom && second <= secondTo && (data[offset + 2] & 0xC0) == 0x80)
            return { static_cast<char16_t>(
                         (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (data[offset + 2] & 0x3F)),
                3 };
    }
    return { 0, 0 };
}

#if defined(__x86_64__)

// Sixteen bytes at a time, with no branch on what they hold: each byte's pair with the one
// before it is looked up by nibbles in three tables whose bits name the faults a pair can
// show (too short, too long, overlong, surrogate, beyond U+10FFFF, a stray continuation);
// the third and fourth bytes of longer sequences are checked against the leads two and three
// bytes back. The scalar check breaks off at every accented letter: on the cli/bench/peers.sh
// corpus (one byte in ten above ASCII), uppercase on one core, the check went from 5.2 % of
// the perf samples to 3.1 %, and from 3.9 to 2.1 million instructions for 2 MB (callgrind).
namespace ssse3 {

enum Fault : uint8_t {
    tooShort = 1 << 0, // a lead or ASCII, then a continuation is missing
    tooLong = 1 << 1, // ASCII, then a continuation
    overlong3 = 1 << 2,
    tooLarge = 1 << 3,
    surrogate = 1 << 4,
    overlong2 = 1 << 5,
    tooLarge1000 = 1 << 6,
    overlong4 = 1 << 6,
    twoContinuations = 1 << 7,
};
constexpr uint8_t carried = tooShort | tooLong | twoContinuations;

__attribute__((target("ssse3"))) inline __m128i table(std::array<uint8_t, 16> const& bits)
{
    return _mm_loadu_si128(reinterpret_cast<__m128i const*>(bits.data()));
}

__attribute__((target("ssse3"))) inline __m128i highNibbles(__m128i bytes)
{
    return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

// The faults of each byte of `input` with the bytes before it, `previous` being the block
// before; zero where there is none.
__attribute__((target("ssse3"))) __m128i faults(__m128i input, __m128i previous)
{
    static constexpr std::array<uint8_t, 16> firstHigh { tooLong, tooLong, tooLong, tooLong, tooLong, tooLong,
        tooLong, tooLong, twoContinuations, twoContinuations, twoContinuations, twoContinuations,
        tooShort | overlong2, tooShort, tooShort | overlong3 | surrogate,
        tooShort | tooLarge | tooLarge1000 | overlong4 };
    static constexpr std::array<uint8_t, 16> firstLow { carried | overlong3 | overlong2 | overlong4,
        carried | overlong2, carried, carried, carried | tooLarge, carried | tooLarge | tooLarge1000,
        carried | tooLarge | tooLarge1000, carried | tooLarge | tooLarge1000,
        carried | tooLarge | tooLarge1000, carried | tooLarge | tooLarge1000,
        carried | tooLarge | tooLarge1000, carried | tooLarge | tooLarge1000,
        carried | tooLarge | tooLarge1000, carried | tooLarge | tooLarge1000 | surrogate,
        carried | tooLarge | tooLarge1000, carried | tooLarge | tooLarge1000 };
    static constexpr std::array<uint8_t, 16> secondHigh { tooShort, tooShort, tooShort, tooShort, tooShort,
        tooShort, tooShort, tooShort,
        tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4,
        tooLong | overlong2 | twoContinuations | overlong3 | tooLarge,
        tooLong | overlong2 | twoContinuations | surrogate | tooLarge,
        tooLong | overlong2 | twoContinuations | surrogate | tooLarge, tooShort, tooShort, tooShort,
        tooShort };
    __m128i const before1 = _mm_alignr_epi8(input, previous, 15);
    __m128i const before2 = _mm_alignr_epi8(input, previous, 14);
    __m128i const before3 = _mm_alignr_epi8(input, previous, 13);
    __m128i special
        = _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(table(firstHigh), highNibbles(before1)),
                            _mm_shuffle_epi8(table(firstLow), _mm_and_si128(before1, _mm_set1_epi8(0x0F)))),
            _mm_shuffle_epi8(table(secondHigh), highNibbles(input)));
    // High bit set where a three- or four-byte lead two or three bytes back wants a continuation.
    __m128i const third = _mm_subs_epu8(before2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    __m128i const fourth = _mm_subs_epu8(before3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    __m128i const wanted = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(wanted, special);
}

// Nonzero where a block ends inside a sequence.
__attribute__((target("ssse3"))) inline __m128i endsInsideSequence(__m128i input)
{
    __m128i const largest = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        static_cast<char>(0xF0 - 1), static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm_subs_epu8(input, largest);
}

// What a block adds to the faults found so far, the block before it being `previous`.
struct BlockCheck {
    __m128i previous;
    __m128i fault;
    __m128i openAtEnd;
};

__attribute__((target("ssse3"))) inline void check(BlockCheck& state, __m128i input)
{
    if (_mm_movemask_epi8(input) == 0) {
        state.fault = _mm_or_si128(state.fault, state.openAtEnd);
        state.openAtEnd = _mm_setzero_si128();
    } else {
        state.fault = _mm_or_si128(state.fault, faults(input, state.previous));
        state.openAtEnd = endsInsideSequence(input);
    }
    state.previous = input;
}

__attribute__((target("ssse3"))) inline bool noFault(__m128i fault)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi8(fault, _mm_setzero_si128())) == 0xFFFF;
}

__attribute__((target("ssse3"))) bool isWellFormed(char const* bytes, std::size_t size)
{
    BlockCheck state { _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128() };
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        check(state, _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes + i)));
        // Now and then, so that a fault early in a large text ends the walk.
        if ((i & 0xFFFF) == 0 && !noFault(state.fault))
            return false;
    }
    // The end padded with NULs, which also finds a sequence cut short there.
    alignas(16) char last[16] {};
    std::copy(bytes + i, bytes + size, last);
    check(state, _mm_load_si128(reinterpret_cast<__m128i const*>(last)));
    return noFault(_mm_or_si128(state.fault, state.openAtEnd));
}

} // namespace ssse3

#endif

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
            if (auto const sequence = shortSequenceAt(data, offset, length); sequence.length) {
                out[written++] = sequence.unit;
                offset += sequence.length;
                continue;
            }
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
#if defined(__x86_64__)
    if (hasSsse3())
        return ssse3::isWellFormed(bytes.data(), bytes.size());
#endif
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    auto const length = static_cast<int32_t>(bytes.size());
    int32_t offset = 0;
    while (offset < length) {
        offset += static_cast<int32_t>(asciiRunLength(bytes.data() + offset, bytes.size() - offset));
        // The same well-formedness as u_strFromUTF8: no surrogates, no overlong or cut sequences.
        while (offset < length && data[offset] >= 0x80) {
            if (auto const sequence = shortSequenceAt(data, offset, length); sequence.length) {
                offset += sequence.length;
                continue;
            }
            UChar32 c = 0;
            U8_NEXT(data, offset, length, c);
            if (c < 0)
                return false;
        }
    }
    return true;
}

namespace {

} // namespace

// Not inside a sequence, or (after three continuation bytes, which no sequence has) anywhere,
// since the stretch after it is then rejected anyway.
std::size_t utf8StretchStart(std::string_view bytes, std::size_t offset)
{
    for (std::size_t back = 0; back < 3 && offset < bytes.size() && (bytes[offset] & 0xC0) == 0x80; ++back)
        --offset;
    return offset;
}

// A text cut where no sequence is cut is well-formed when each stretch is. Uppercase of mixed
// prose on four threads, where the check on the thread that writes the result took a sixth
// (100 MB) to a quarter (10 MB) of its time: 10 MB from 0.050 to 0.036 s with stretches of
// 1 MB checked side by side (perf stat, load 4 on 15 cores). The stretches are taken one after
// another by whichever thread is free, so that one slow thread does not hold up the rest, and
// the first fault ends the check: 100 MB on four threads, the check from 19 ms to about 10 ms
// (perf record timestamps of each thread, load 8 to 11 on 15 cores).
bool isWellFormedUtf8(std::string_view bytes, std::size_t threads)
{
    constexpr std::size_t stretchBytes = std::size_t { 1 } << 20;
    std::size_t const stretches = bytes.size() / stretchBytes;
    threads = std::min(threads, stretches);
    if (threads < 2 || bytes.size() > maximumUtf8TextBytes)
        return isWellFormedUtf8(bytes);
    std::vector<std::size_t> starts { 0 };
    for (std::size_t i = 1; i < stretches; ++i)
        starts.push_back(std::max(starts.back(), utf8StretchStart(bytes, bytes.size() / stretches * i)));
    starts.push_back(bytes.size());
    std::atomic<std::size_t> nextStretch { 0 };
    std::atomic<bool> faulty { false };
    auto check = [&] {
        for (std::size_t i = nextStretch++; i < stretches && !faulty.load(std::memory_order_relaxed);
             i = nextStretch++) {
            if (!isWellFormedUtf8(bytes.substr(starts[i], starts[i + 1] - starts[i])))
                faulty = true;
        }
    };
    {
        std::vector<std::jthread> checkers;
        for (std::size_t i = 1; i < threads; ++i) {
            try {
                checkers.emplace_back(check);
            } catch (std::system_error const&) {
                // No more threads to be had: the ones there are take the rest.
                break;
            }
        }
        check();
    }
    return !faulty;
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

void Utf8Builder::appendEncoded(std::u16string_view units)
{
    if (units.empty())
        return;
    if (m_pendingLead && U16_IS_TRAIL(units[0])) {
        char16_t const pair[] { m_pendingLead, units[0] };
        m_pendingLead = 0;
        m_used += encodeUnits(pair, 2, room(4));
        units.remove_prefix(1);
    } else if (m_pendingLead) {
        settlePendingLead();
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
