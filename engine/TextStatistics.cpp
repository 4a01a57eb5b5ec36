// SPDX-License-Identifier: MIT
#include "engine/TextStatistics.h"

#include "engine/CharacterClasses.h"

#include <algorithm>

namespace wordloom {

namespace {

std::u16string withLineFeedsOnly(std::u16string_view text)
{
    std::u16string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            normalised.push_back(text[i]);
            continue;
        }
        normalised.push_back(u'\n');
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return normalised;
}

std::u16string decimal(std::size_t value)
{
    std::u16string digits;
    for (char digit : std::to_string(value))
        digits.push_back(static_cast<char16_t>(digit));
    return digits;
}

} // namespace

TextStatistics::TextStatistics(std::u16string_view text)
{
    std::u16string normalised = withLineFeedsOnly(text);
    lines = static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), u'\n')) + 1;
    words = wordsSeparatedByWhitespace(normalised).size();
    characters = characterCount(normalised);
}

std::u16string TextStatistics::summary() const
{
    return decimal(lines) + u" lines \u00B7 " + decimal(words) + u" words \u00B7 " + decimal(characters)
        + u" characters";
}

} // namespace wordloom
