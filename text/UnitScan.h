// SPDX-License-Identifier: MIT
#pragma once

// The search for a few code units in UTF-16 text that the line tools and the fast transform
// path both lean on: most text holds none of them for long stretches.

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordloom {

// A few code units to search for, compared a block of units at a time.
template<std::size_t Size = 4> struct UnitSet {
    std::array<char16_t, Size> units {};
    constexpr explicit UnitSet(std::u16string_view members)
    {
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = members[i < members.size() ? i : members.size() - 1];
    }
    constexpr bool contains(char16_t unit) const
    {
        // Integer ors, not logical ones: no branch per member keeps the loop vectorisable.
        unsigned found = 0;
        for (char16_t member : units)
            found |= static_cast<unsigned>(unit == member);
        return found != 0;
    }
};

// The first offset at or after `offset` holding a unit of the set, or the text's length
// (`offset` itself when it is past the end).
template<std::size_t Size>
inline std::size_t findFirstOf(std::u16string_view text, std::size_t offset, UnitSet<Size> const& set)
{
#if defined(__SSE2__)
    // Eight units per compare, the position straight from the mask; the compiler does not
    // vectorise the early exit by itself. engine_benchmark transformKind/uppercase/1000000:
    // about 20 % faster than the plain loop; line_tools_benchmark removeEmpty over short
    // lines: most of the work was the standard library's scalar search.
    __m128i members[Size];
    for (std::size_t i = 0; i < Size; ++i)
        members[i] = _mm_set1_epi16(static_cast<short>(set.units[i]));
    constexpr std::size_t lanes = 8;
    while (offset + lanes <= text.size()) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset));
        __m128i hits = _mm_cmpeq_epi16(block, members[0]);
        for (std::size_t i = 1; i < Size; ++i)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, members[i]));
        if (int mask = _mm_movemask_epi8(hits))
            return offset + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
        offset += lanes;
    }
#endif
    while (offset < text.size() && !set.contains(text[offset]))
        ++offset;
    return offset;
}

} // namespace wordloom
