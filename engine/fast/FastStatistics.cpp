// SPDX-License-Identifier: MIT
#include "engine/fast/FastStatistics.h"

#include "engine/CharacterClasses.h"
#include "engine/fast/FastText.h"

#include <algorithm>
#include <string>

namespace wordloom::fast {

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

// Counts the words and characters of a run of ASCII, where every code unit is a character
// of its own (the text holds no CR by now); stops before the last unit of the text, whose
// following unit the grapheme rule would need.
std::size_t countAsciiRun(std::u16string_view text, std::size_t offset, std::size_t& words, bool& inWord)
{
    std::size_t const last = text.size() - 1;
    std::size_t start = offset;
    while (offset < last && (text[offset] | text[offset + 1]) < 0x80) {
        bool const space = isAsciiWhitespace(text[offset]);
        words += !space && !inWord;
        inWord = !space;
        ++offset;
    }
    return offset - start;
}

TextStatistics countNormalised(std::u16string_view text)
{
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
    std::size_t words = 0;
    std::size_t characters = 0;
    bool inWord = false;
    GraphemeCursor cursor(text);
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t const ascii = countAsciiRun(text, offset, words, inWord);
        characters += ascii;
        offset += ascii;
        if (offset >= text.size())
            break;
        std::size_t end = cursor.next(offset);
        char16_t first = text[offset];
        bool space = isWhitespaceStart(first);
        if (!space && !inWord)
            ++words;
        inWord = !space;
        ++characters;
        offset = end;
    }
    return { lines, words, characters };
}

} // namespace

TextStatistics statistics(std::u16string_view text)
{
    if (text.find(u'\r') == std::u16string_view::npos)
        return countNormalised(text);
    return countNormalised(withLineFeedsOnly(text));
}

} // namespace wordloom::fast
