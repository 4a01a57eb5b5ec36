// SPDX-License-Identifier: MIT
#include "clipboard/ControlCharacters.h"

#include <algorithm>

namespace wordloom {

namespace {

bool isDroppedControl(char16_t unit)
{
    // Tab (0x09) and 0x0A to 0x0D stay; escape (0x1B), for one, goes.
    if (unit < 0x20)
        return unit != u'\t' && (unit < u'\n' || unit > u'\r');
    return unit >= 0x80 && unit <= 0x9F;
}

} // namespace

void dropControlCharacters(std::u16string& text)
{
    // Kept units move forward in order, then the leftover tail is cut.
    text.erase(std::remove_if(text.begin(), text.end(), isDroppedControl), text.end());
}

} // namespace wordloom
