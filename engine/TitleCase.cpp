// SPDX-License-Identifier: MIT
#include "engine/TitleCase.h"

#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"

namespace wordloom {

namespace {

// Builds Title Case line by line from text whose spans are already masked. Each line is cut at the
// protected terms, which are copied, and each plain segment is cut at whitespace into words. A
// word's position is counted over the whole line, since its first and last words are capitalised
// even if they are small words. A word is split into Affixes, views into that word, so that
// surrounding punctuation neither hides a small word nor takes the capital.
struct Affixes {
    std::u16string_view prefix;
    std::u16string_view core;
    std::u16string_view suffix;
};

// Non-letter runs at either end are kept as typed; a word of non-letters only is all core.
Affixes splitAffixes(std::u16string_view word)
{
    std::vector<std::size_t> boundaries = characterBoundaries(word);
    std::size_t count = boundaries.size() - 1;
    auto letterOnlyAt = [&](std::size_t i) {
        return isLetterOnly(word.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    };
    std::size_t first = 0;
    // For "(hello)," the prefix is "(", the core "hello" and the suffix "),". Marks between
    // letters stay in the core, so "don't" becomes "Don't".
    while (first < count && !letterOnlyAt(first))
        ++first;
    if (first == count)
        return { {}, word, {} };
    std::size_t last = count;
    // Needs no lower limit, because the letter found at first stops it.
    while (!letterOnlyAt(last - 1))
        --last;
    std::size_t coreStart = boundaries[first];
    std::size_t coreEnd = boundaries[last];
    return { word.substr(0, coreStart), word.substr(coreStart, coreEnd - coreStart), word.substr(coreEnd) };
}

std::u16string titleCasedWord(std::u16string_view word, std::size_t lineIndex, std::size_t lineWordCount)
{
    // A placeholder must come through unchanged to be restored, so the whole word around it is
    // copied, including any letters attached to it.
    if (word.find(placeholderStart) != std::u16string_view::npos)
        return std::u16string(word);
    Affixes affixes = splitAffixes(word);
    std::u16string loweredCore = lowercased(affixes.core);
    // In "the lord of the rings" the words have indexes 0 to 4: "The" and "Rings" are at the
    // edges, while "of" at 2 and the second "the" at 3 stay small.
    bool edgeWord = lineIndex == 0 || lineIndex + 1 == lineWordCount;
    std::u16string result(affixes.prefix);
    if (!edgeWord && isSmallWord(loweredCore))
        result += loweredCore;
    else
        result += TextTransformer::capitalizedWord(affixes.core);
    result += affixes.suffix;
    return result;
}

} // namespace

std::unordered_set<std::u16string> const& smallWords()
{
    // A function-local static, so it is built on first use, and C++ makes that initialisation
    // thread-safe.
    static std::unordered_set<std::u16string> const words {
        u"a",
        u"an",
        u"and",
        u"as",
        u"at",
        u"but",
        u"by",
        u"for",
        u"from",
        u"in",
        u"into",
        u"nor",
        u"of",
        u"on",
        u"or",
        u"per",
        u"so",
        u"the",
        u"to",
        u"up",
        u"via",
        u"with",
        u"yet",
    };
    return words;
}

bool isSmallWord(std::u16string_view lowercaseWord)
{
    // The set holds lowercase words only, so callers must lower the word first. The view is copied
    // because the set looks up std::u16string keys.
    return smallWords().contains(std::u16string(lowercaseWord));
}

std::u16string titleCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const&)
{
    if (text.empty())
        return std::u16string(text);
    std::u16string result;
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    for (std::u16string_view character : characters(text)) {
        offset += character.size();
        if (!isLineFeed(character))
            continue;
        // offset already counts the line feed, so 1 is taken off: in "ab\ncd" it is 3 here, the
        // line has length 2 and the next one starts at 3.
        result += titleCasedLine(text.substr(lineStart, offset - 1 - lineStart), terms);
        result += u'\n';
        lineStart = offset;
    }
    // The last line has no line feed; after a trailing one it is empty and adds nothing.
    result += titleCasedLine(text.substr(lineStart), terms);
    return result;
}

std::u16string titleCasedLine(std::u16string_view line, std::vector<std::u16string> const& terms)
{
    std::vector<TextTransformer::Segment> segments = segmentsByProtectedTerms(line, terms);
    std::size_t total = wordsSeparatedByWhitespace(line).size();
    if (total == 0)
        return std::u16string(line);
    std::u16string result;
    std::size_t wordIndex = 0;
    for (auto const& segment : segments) {
        if (segment.kind == TextTransformer::Segment::Kind::plain)
            result += titleCasedSegment(segment.text, wordIndex, total);
        else
            result += segment.text;
        // Words of protected segments count too. With the term "New York", the line "new york to
        // rome" has 4 words, so " to rome" starts at index 2: "to" stays small and "rome", at 3,
        // is the last word and becomes "Rome".
        wordIndex += wordsSeparatedByWhitespace(segment.text).size();
    }
    return result;
}

std::u16string titleCasedSegment(
    std::u16string_view segment, std::size_t firstWordIndex, std::size_t lineWordCount)
{
    std::u16string result;
    std::size_t cursor = 0;
    std::size_t i = 0;
    for (Word const& word : wordsSeparatedByWhitespace(segment)) {
        // Copies the whitespace before the word as typed, so runs of spaces and tabs survive.
        result += segment.substr(cursor, word.offset - cursor);
        result += titleCasedWord(word.text, firstWordIndex + i, lineWordCount);
        cursor = word.offset + word.text.size();
        ++i;
    }
    result += segment.substr(cursor);
    return result;
}

} // namespace wordloom
