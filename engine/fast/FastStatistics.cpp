// SPDX-License-Identifier: MIT
#include "engine/fast/FastStatistics.h"

#include "engine/CharacterClasses.h"
#include "engine/fast/FastText.h"

#include <algorithm>
#include <string>

namespace wordloom::fast {

namespace {

// Counts the words and characters of a run of ASCII other than CR, where every code unit is
// a character of its own; stops before the last unit of the text, whose following unit the
// grapheme rule would need.
std::size_t countAsciiRun(std::u16string_view text, std::size_t offset, std::size_t& words, bool& inWord)
{
    std::size_t const last = text.size() - 1;
    std::size_t start = offset;
    while (offset < last && (text[offset] | text[offset + 1]) < 0x80 && text[offset] != u'\r') {
        bool const space = isAsciiWhitespace(text[offset]);
        words += !space && !inWord;
        inWord = !space;
        ++offset;
    }
    return offset - start;
}

// Turning CR LF and lone CRs into LF changes only the line count: CR and LF are both
// whitespace and characters of their own, and CR LF is one character either way.
std::size_t lineCount(std::u16string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            ++lines;
        else if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            ++lines;
    }
    return lines;
}

TextStatistics countWithoutNormalising(std::u16string_view text)
{
    std::size_t lines = lineCount(text);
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
    return countWithoutNormalising(text);
}

} // namespace wordloom::fast
