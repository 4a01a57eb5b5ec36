// SPDX-License-Identifier: MIT
#include "engine/SmartCase.h"

#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/RegexMatches.h"
#include "engine/TitleCase.h"

#include <algorithm>
#include <array>
#include <optional>

namespace wordloom {

namespace {

// Turns text into sentence case while the protected parts sit behind placeholders. smartCased
// masks first and then, if the options ask, measures the share of capitals: mostly shouted text
// gets its words capitalised and its small words lowered, other text only has its shouted words
// lowered. sentenceCased follows either way, and the placeholders are restored last, so no case
// step sees the protected text. The word steps find words by pattern and skip ranges that would
// cut a character.
constexpr std::u16string_view letterWordPattern = uR"(\b[\p{L}]+\b)";
constexpr std::u16string_view shoutedWordPattern = uR"(\b[\p{Lu}]{2,}\b)";

bool endsSentence(std::u16string_view character)
{
    return character == u"." || character == u"!" || character == u"?" || character == u"\u2026";
}

bool containsSentenceEnd(std::u16string_view gap)
{
    auto gapCharacters = characters(gap);
    return std::any_of(gapCharacters.begin(), gapCharacters.end(),
        [](std::u16string_view character) { return endsSentence(character) || isLineFeed(character); });
}

bool allLettersUppercase(std::u16string_view word)
{
    bool anyLetter = false;
    for (std::u16string_view character : characters(word)) {
        if (!isLetter(character))
            continue;
        if (!isUppercaseCharacter(character))
            return false;
        anyLetter = true;
    }
    return anyLetter;
}

bool isBulletMarker(std::u16string_view character)
{
    return character == u"\u2022" || character == u"-" || character == u"*" || character == u"\u2013"
        || character == u"\u2014";
}

// Length in characters of a list marker ('-', '•', '12.' or '3)') at index, if one begins there.
std::optional<std::size_t> listMarkerLength(std::vector<std::u16string_view> const& chars, std::size_t index)
{
    // A marker must be followed by whitespace or the end of the text. In "3.14" the digit after
    // the period rules it out, while "12. " stops the digit scan 2 characters on and gives a
    // length of 3.
    auto endsMarker = [&](std::size_t after) { return after == chars.size() || isWhitespace(chars[after]); };
    if (isBulletMarker(chars[index]))
        return endsMarker(index + 1) ? std::optional<std::size_t>(1) : std::nullopt;
    if (!isNumber(chars[index]))
        return std::nullopt;
    std::size_t end = index;
    while (end < chars.size() && isNumber(chars[end]))
        ++end;
    if (end == chars.size() || (chars[end] != u"." && chars[end] != u")") || !endsMarker(end + 1))
        return std::nullopt;
    return end + 1 - index;
}

} // namespace

std::u16string smartCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    if (text.empty())
        return std::u16string(text);
    MaskedText masked = maskProtectedSpans(text, options);
    if (options.preserveProtectedTerms) {
        // Term placeholders must never repeat a span placeholder, even after 10000 spans.
        std::size_t firstCounter = std::max(firstTermPlaceholder, masked.placeholders.size());
        MaskedText termsMasked = maskProtectedTerms(masked.text, terms, firstCounter);
        masked.text = std::move(termsMasked.text);
        // merge leaves an entry behind when its key already exists, so a shared number would lose
        // a term's text. With 12000 spans numbered 0 to 11999, the terms start at 12000.
        masked.placeholders.merge(termsMasked.placeholders);
    }
    std::u16string working = std::move(masked.text);
    if (options.correctAllUppercaseProse) {
        if (isAllCapsProse(working))
            working = lowercaseMinorWords(capitalizeShoutedWords(working));
        else
            working = lowercaseShoutedWords(working);
    }
    // Has to come after the steps above, which may lower the first word of a sentence: "GREAT news
    // today" becomes "great news today" there, and only this step makes it "Great news today".
    working = sentenceCased(working);
    return restorePlaceholders(working, masked.placeholders);
}

bool isAllCapsProse(std::u16string_view text)
{
    std::size_t letters = 0;
    std::size_t capitals = 0;
    for (std::u16string_view character : characters(text)) {
        if (!isLetter(character))
            continue;
        ++letters;
        if (isUppercaseCharacter(character))
            ++capitals;
    }
    // Short texts such as "OK" are not judged as prose, and the division below never meets a zero.
    if (letters < 4)
        return false;
    // "THE API is OK" has 8 capitals in 10 letters, 0.8, and is not shouted prose; "HELLO WORLd"
    // has 9 in 10 and is.
    return static_cast<double>(capitals) / static_cast<double>(letters) >= 0.85;
}

std::u16string capitalizeShoutedWords(std::u16string_view text)
{
    std::optional<std::vector<MatchRange>> matches = findAllMatches(letterWordPattern, text);
    if (!matches)
        return lowercased(text);
    std::u16string result(text);
    // Goes from the last match to the first because a replacement may differ in length from the
    // word; the offsets of the matches still to come lie before the edit and stay valid.
    for (auto match = matches->rbegin(); match != matches->rend(); ++match) {
        if (!isOnCharacterBoundaries(result, *match))
            continue;
        std::u16string_view word = std::u16string_view(result).substr(match->start, match->length());
        // One lowercase letter is enough to keep a word as typed: "THE iPHONE" becomes "The
        // iPHONE".
        if (containsPrivateUse(word) || !allLettersUppercase(word))
            continue;
        // The new word is a string of its own, made before the replace, because word is a view
        // into the text about to change.
        std::u16string replacement = TextTransformer::capitalizedWord(lowercased(word));
        result.replace(match->start, match->length(), replacement);
    }
    return result;
}

std::u16string lowercaseMinorWords(std::u16string_view text)
{
    std::optional<std::vector<MatchRange>> matches = findAllMatches(letterWordPattern, text);
    if (!matches)
        return std::u16string(text);
    std::u16string result;
    std::size_t cursor = 0;
    bool sentenceStart = true;
    for (MatchRange const& match : *matches) {
        // The cursor stays where it is for a skipped match, so its text is copied as part of the
        // next gap.
        if (!isOnCharacterBoundaries(text, match))
            continue;
        if (cursor < match.start) {
            std::u16string_view gap = text.substr(cursor, match.start - cursor);
            result += gap;
            if (containsSentenceEnd(gap))
                sentenceStart = true;
        }
        std::u16string_view word = text.substr(match.start, match.length());
        std::u16string lowered = lowercased(word);
        // A small word keeps its capital only at a sentence start: "The Cat And The Dog. The End"
        // becomes "The Cat and the Dog. The End", where the period in the gap sets the flag again.
        if (containsPrivateUse(word) || sentenceStart || !isSmallWord(lowered))
            result += word;
        else
            result += lowered;
        sentenceStart = false;
        cursor = match.end;
    }
    result += text.substr(std::min(cursor, text.size()));
    return result;
}

// Lowers runs of two or more capitals, so "I" stays while an acronym that is not masked is lowered
// too. Works from the end for the same reason as capitalizeShoutedWords, and returns the text
// unchanged if the pattern cannot be built.
std::u16string lowercaseShoutedWords(std::u16string_view text)
{
    std::optional<std::vector<MatchRange>> matches = findAllMatches(shoutedWordPattern, text);
    if (!matches)
        return std::u16string(text);
    std::u16string result(text);
    for (auto match = matches->rbegin(); match != matches->rend(); ++match) {
        if (!isOnCharacterBoundaries(result, *match))
            continue;
        std::u16string_view word = std::u16string_view(result).substr(match->start, match->length());
        if (containsPrivateUse(word))
            continue;
        // A shouted word directly after a placeholder, such as API right behind a masked code
        // span, belongs to the protected text and stays as typed.
        if (match->start > 0
            && (result[match->start - 1] == placeholderStart || result[match->start - 1] == placeholderEnd))
            continue;
        result.replace(match->start, match->length(), lowercased(word));
    }
    return result;
}

std::u16string sentenceCased(std::u16string_view text)
{
    std::vector<std::u16string_view> chars = characters(text);
    std::u16string result;
    result.reserve(text.size());
    bool sentenceStart = true;
    std::size_t i = 0;
    while (i < chars.size()) {
        std::u16string_view character = chars[i];
        if (isLineFeed(character)) {
            sentenceStart = true;
            result += character;
            ++i;
            continue;
        }
        if (sentenceStart) {
            if (std::optional<std::size_t> marker = listMarkerLength(chars, i)) {
                for (std::size_t end = i + *marker; i < end; ++i)
                    result += chars[i];
                for (; i < chars.size() && isWhitespace(chars[i]); ++i)
                    result += chars[i];
                // The flag is still set, so the first letter after the marker is capitalised: "-
                // hello" becomes "- Hello".
                continue;
            }
            if (isLetter(character)) {
                result += uppercased(character);
                // The apostrophe is taken as part of the word so that the letters after it are
                // lowered as well: "DON'T" becomes "Don't". Only this first word is lowered; later
                // letters of the sentence are copied as they are.
                for (++i; i < chars.size() && (isLetter(chars[i]) || chars[i] == u"'"); ++i)
                    result += isLetter(chars[i]) ? lowercased(chars[i]) : std::u16string(chars[i]);
                sentenceStart = false;
                continue;
            }
        } else if (isLetter(character)) {
            result += character;
            ++i;
            continue;
        }
        result += character;
        if (endsSentence(character))
            sentenceStart = true;
        ++i;
    }
    return result;
}

} // namespace wordloom
