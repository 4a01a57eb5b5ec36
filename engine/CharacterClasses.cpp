// SPDX-License-Identifier: MIT
#include "engine/CharacterClasses.h"

#include "text/IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

namespace wordloom {

namespace {

// Creating a break iterator is costly and one is not safe to share between threads, so
// each thread keeps its own. Callers set the text right before every use.
icu::BreakIterator* characterIterator()
{
    // The initialiser runs once per thread, on its first call. If creation fails, that thread
    // keeps a null iterator and does not try again, so callers have to handle null.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            created.reset();
        return created;
    }();
    return iterator.get();
}

// Needs at least one code unit, since U16_NEXT reads before it checks the length; callers rule out
// empty input first. A surrogate pair is joined into one scalar, and an unpaired surrogate is
// returned as it is.
char32_t firstScalar(std::u16string_view character)
{
    std::size_t index = 0;
    UChar32 scalar = 0;
    U16_NEXT(character.data(), index, character.size(), scalar);
    return static_cast<char32_t>(scalar);
}

// True when the first scalar uses up the whole view. A surrogate pair passes with its two units,
// while 'e' plus a combining accent, also two units, stops at index 1 and fails. The view must not
// be empty.
bool isSingleScalar(std::u16string_view character)
{
    std::size_t index = 0;
    UChar32 scalar = 0;
    U16_NEXT(character.data(), index, character.size(), scalar);
    return index == character.size();
}

} // namespace

// The result is never empty: it starts with 0 and gains one offset per character, so 'e', a
// combining accent and 'x' give 0, 2, 3. The two functions below rely on this when they subtract 1
// from its size.
std::vector<std::size_t> characterBoundaries(std::u16string_view text)
{
    std::vector<std::size_t> boundaries { 0 };
    if (text.empty())
        return boundaries;
    icu::BreakIterator* iterator = characterIterator();
    if (!iterator) {
        // Without ICU data every code unit stands alone; a degraded but safe reading.
        for (std::size_t offset = 1; offset <= text.size(); ++offset)
            boundaries.push_back(offset);
        return boundaries;
    }
    // Held in a local because the iterator refers to this string and does not copy it, so it has
    // to outlive the loop. Setting the text also rewinds the shared iterator, and the first next()
    // then gives the boundary after 0.
    icu::UnicodeString alias = icutext::aliasOf(text);
    iterator->setText(alias);
    for (int32_t offset = iterator->next(); offset != icu::BreakIterator::DONE; offset = iterator->next())
        boundaries.push_back(static_cast<std::size_t>(offset));
    return boundaries;
}

// The views are only valid while the storage behind the text is.
std::vector<std::u16string_view> characters(std::u16string_view text)
{
    std::vector<std::size_t> boundaries = characterBoundaries(text);
    std::vector<std::u16string_view> result;
    result.reserve(boundaries.size() - 1);
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        result.push_back(text.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    return result;
}

std::size_t characterCount(std::u16string_view text)
{
    return characterBoundaries(text).size() - 1;
}

bool isCharacterBoundary(std::u16string_view text, std::size_t offset)
{
    // Both ends are answered without the iterator, and an offset past the end is rejected before
    // it can reach ICU.
    if (offset == 0 || offset == text.size())
        return true;
    if (offset > text.size())
        return false;
    icu::BreakIterator* iterator = characterIterator();
    // Agrees with the fallback of characterBoundaries(), where every code unit is a character of
    // its own.
    if (!iterator)
        return true;
    icu::UnicodeString alias = icutext::aliasOf(text);
    iterator->setText(alias);
    return iterator->isBoundary(static_cast<int32_t>(offset));
}

bool isLetter(std::u16string_view character)
{
    return !character.empty()
        && u_hasBinaryProperty(static_cast<UChar32>(firstScalar(character)), UCHAR_ALPHABETIC);
}

// Stricter than isLetter(): a circled letter such as 'Ⓐ' is Alphabetic but a symbol by category,
// so it passes there and fails here. Marks are accepted so that a letter with combining accents
// still passes.
bool isLetterOnly(std::u16string_view character)
{
    if (character.empty())
        return false;
    std::size_t index = 0;
    while (index < character.size()) {
        UChar32 scalar = 0;
        U16_NEXT(character.data(), index, character.size(), scalar);
        if ((U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_M_MASK)) == 0)
            return false;
    }
    return true;
}

// Wider than decimal digits: '½' and '三' have a numeric type too.
bool isNumber(std::u16string_view character)
{
    return !character.empty()
        && u_getIntPropertyValue(static_cast<UChar32>(firstScalar(character)), UCHAR_NUMERIC_TYPE)
        != U_NT_NONE;
}

bool isWhitespace(std::u16string_view character)
{
    return !character.empty()
        && u_hasBinaryProperty(static_cast<UChar32>(firstScalar(character)), UCHAR_WHITE_SPACE);
}

// An 'E' with a combining accent is not a single scalar, but it equals its uppercase form and
// changes when lowered, so it counts. The digit '1' also equals its uppercase form, yet it is
// neither Cased nor changed by lowering, so it does not.
bool isUppercaseCharacter(std::u16string_view character)
{
    if (character.empty())
        return false;
    bool single = isSingleScalar(character);
    if (single && u_hasBinaryProperty(static_cast<UChar32>(firstScalar(character)), UCHAR_UPPERCASE))
        return true;
    if (uppercased(character) != character)
        return false;
    // Equal to its uppercase form, so it is cased only as a Cased scalar or when lowering changes it.
    return (single && u_hasBinaryProperty(static_cast<UChar32>(firstScalar(character)), UCHAR_CASED))
        || lowercased(character) != character;
}

bool isLineFeed(std::u16string_view character)
{
    return character == u"\n";
}

std::u16string_view trimmed(std::u16string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), next, text.size(), scalar);
        if (!isInTrimSet(static_cast<char32_t>(scalar)))
            break;
        start = next;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t previous = end;
        UChar32 scalar = 0;
        // Stepping back is bounded by the trimmed start. When the whole text is in the trim set,
        // start has already reached the end, this loop is skipped and the result is empty.
        U16_PREV(text.data(), start, previous, scalar);
        if (!isInTrimSet(static_cast<char32_t>(scalar)))
            break;
        end = previous;
    }
    return text.substr(start, end - start);
}

// A word is emitted when the whitespace after it is met, so a run of whitespace yields nothing
// extra: "a  bc" gives "a" at 0 and "bc" at 3.
std::vector<Word> wordsSeparatedByWhitespace(std::u16string_view text)
{
    std::vector<Word> words;
    std::vector<std::size_t> boundaries = characterBoundaries(text);
    std::size_t wordStart = 0;
    bool inWord = false;
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        std::size_t start = boundaries[i - 1];
        bool space = isWhitespace(text.substr(start, boundaries[i] - start));
        if (space && inWord)
            words.push_back({ wordStart, text.substr(wordStart, start - wordStart) });
        if (!space && !inWord)
            wordStart = start;
        inWord = !space;
    }
    // A word that runs to the end of the text has no whitespace after it to trigger the push in
    // the loop.
    if (inWord)
        words.push_back({ wordStart, text.substr(wordStart) });
    return words;
}

// ICU marks a string bogus when it runs out of memory; the text then passes through unmapped.
std::u16string uppercased(std::u16string_view text)
{
    icu::UnicodeString mapped = icutext::copyOf(text);
    mapped.toUpper(icu::Locale::getRoot());
    return mapped.isBogus() ? std::u16string(text) : icutext::toU16(mapped);
}

// The mapping looks at context: a capital sigma at the end of a word becomes 'ς' and elsewhere
// 'σ'. Lowering a text piece by piece can therefore differ from lowering it whole.
std::u16string lowercased(std::u16string_view text)
{
    icu::UnicodeString mapped = icutext::copyOf(text);
    mapped.toLower(icu::Locale::getRoot());
    return mapped.isBogus() ? std::u16string(text) : icutext::toU16(mapped);
}

bool containsPrivateUse(std::u16string_view text)
{
    for (char16_t unit : text) {
        // Testing code units is enough for this range, because surrogates lie below 0xE000 and
        // cannot be mistaken for it.
        if (unit >= 0xE000 && unit <= 0xF8FF)
            return true;
    }
    return false;
}

} // namespace wordloom
