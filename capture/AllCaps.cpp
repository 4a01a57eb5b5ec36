// SPDX-License-Identifier: MIT
#include "capture/AllCaps.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstddef>

namespace wordloom {

// Walks the text by code point, so a surrogate pair counts once, and tallies cased letters by
// Unicode category. A single small letter passes only from 13 letters on: 1200 >= 1196 holds, but
// 12 letters give 1100 < 1104.
bool looksAllCaps(std::u16string_view text)
{
    std::size_t upper = 0;
    std::size_t lower = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        UChar32 scalar;
        U16_NEXT(text.data(), i, text.size(), scalar);
        auto type = u_charType(scalar);
        if (type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER)
            ++upper;
        else if (type == U_LOWERCASE_LETTER)
            ++lower;
    }
    std::size_t letters = upper + lower;
    // upper / letters >= 0.92, in whole numbers so that exactly 92 % counts.
    return letters >= 5 && upper * 100 >= letters * 92;
}

} // namespace wordloom
