// SPDX-License-Identifier: MIT
#include "engine/TextStatistics.h"

#include "engine/fast/FastStatistics.h"

#include <string>

namespace wordloom {

namespace {

// Takes the counts from the fast scan and formats them as one line, widening the ASCII digits of
// std::to_string to UTF-16 one at a time.
std::u16string decimal(std::size_t value)
{
    std::u16string digits;
    for (char digit : std::to_string(value))
        digits.push_back(static_cast<char16_t>(digit));
    return digits;
}

} // namespace

// Delegates to construction from the scan's result.
TextStatistics::TextStatistics(std::u16string_view text)
    : TextStatistics(fast::statistics(text))
{
}

std::u16string TextStatistics::summary() const
{
    return decimal(lines) + u" lines \u00B7 " + decimal(words) + u" words \u00B7 " + decimal(characters)
        + u" characters";
}

} // namespace wordloom
