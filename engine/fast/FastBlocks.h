// SPDX-License-Identifier: MIT
#pragma once

// Blocks of UTF-16 units judged as bytes: sixteen with SSE2, thirty-two for the scans that run
// where the processor has AVX2 (see text/ProcessorFeatures.h). Units outside ASCII all become
// 0x80, so that nibble tables can sort the ASCII ones into classes.

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <array>
#include <cstdint>

namespace wordloom::fast {

inline __m128i loadUnits(char16_t const* units)
{
    return _mm_loadu_si128(reinterpret_cast<__m128i const*>(units));
}

// Sixteen units as bytes: ASCII as it is, anything else as 0x80, so that the top bit of a
// byte says "outside ASCII".
inline __m128i asciiBytes(char16_t const* units)
{
    auto clamp = [](__m128i block) {
        // The unsigned minimum with 0x80, through the signed one.
        __m128i const flip = _mm_set1_epi16(static_cast<short>(0x8000));
        return _mm_xor_si128(
            _mm_min_epi16(_mm_xor_si128(block, flip), _mm_set1_epi16(static_cast<short>(0x8080))), flip);
    };
    return _mm_packus_epi16(clamp(loadUnits(units)), clamp(loadUnits(units + 8)));
}

inline __m128i loweredBytes(__m128i bytes)
{
    __m128i upper = _mm_and_si128(
        _mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

// Thirty-two units as bytes, ASCII as it is and anything else as 0x80, in text order.
__attribute__((target("avx2"))) inline __m256i asciiBytesWide(char16_t const* units)
{
    __m256i const ceiling = _mm256_set1_epi16(0x80);
    __m256i low = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(units)), ceiling);
    __m256i high
        = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(units + 16)), ceiling);
    // The pack interleaves the halves of its two sources; the permutation puts them back.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
}

// The classes of each byte: those of its low nibble and of its high nibble in common.
__attribute__((target("avx2"))) inline __m256i classesOfWide(__m256i bytes, __m256i low, __m256i high)
{
    __m256i const nibble = _mm256_set1_epi8(0x0F);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(bytes, nibble)),
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble)));
}

__attribute__((target("avx2"))) inline __m256i loadTableWide(std::array<std::uint8_t, 16> const& table)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i const*>(table.data())));
}

} // namespace wordloom::fast

#endif
