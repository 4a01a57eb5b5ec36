// SPDX-License-Identifier: MIT
#include "text/TrimSet.h"

#include <unicode/uchar.h>

namespace wordloom {

// ICU's space separator class leaves out tab, the line breaks, U+2028 and U+2029, so these are
// listed by hand.
bool isInTrimSet(char32_t scalar)
{
    switch (scalar) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
    }
}

} // namespace wordloom
