// SPDX-License-Identifier: MIT
#include "engine/fast/FastCaseSteps.h"

#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextTransformer.h"
#include "engine/TitleCase.h"
#include "engine/fast/FastPatterns.h"
#include "engine/fast/FastText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wordloom::fast {

namespace {

bool isSingleAscii(std::u16string_view character)
{
    return character.size() == 1 && isAscii(character[0]);
}

// Calls visit(start, end) for every run of non-whitespace characters; returns their count.
template<typename Visit>
std::size_t forEachWord(std::u16string_view text, GraphemeCursor& cursor, Visit const& visit)
{
    std::size_t words = 0;
    std::size_t wordStart = 0;
    bool inWord = false;
    for (std::size_t offset = 0; offset < text.size();) {
        char16_t unit = text[offset];
        std::size_t end = offset + 1;
        bool space = false;
        // ASCII before ASCII stands alone; CR LF, taken as two, is whitespace either way.
        if (isAscii(unit) && (end == text.size() || isAscii(text[end]))) {
            space = isAsciiWhitespace(unit);
        } else {
            end = cursor.next(offset);
            space = isWhitespaceCharacter(text.substr(offset, end - offset));
        }
        if (space && inWord) {
            visit(wordStart, offset);
            ++words;
        }
        if (!space && !inWord)
            wordStart = offset;
        inWord = !space;
        offset = end;
    }
    if (inWord) {
        visit(wordStart, text.size());
        ++words;
    }
    return words;
}

std::size_t wordCount(std::u16string_view text)
{
    GraphemeCursor cursor(text);
    return forEachWord(text, cursor, [](std::size_t, std::size_t) {});
}

// The small words packed into integers, four letters at most: one comparison each.
// engine_benchmark transformKind/titleCase/1000000 and /10000000: about 15 % faster than
// lowering the word and looking it up in the set (smartCase/10000000 about 12 %).
uint64_t packedAsciiLower(std::u16string_view word)
{
    uint64_t packed = 0;
    for (char16_t unit : word)
        packed = packed << 16 | asciiLower(unit);
    return packed;
}

// By first letter, so a word is compared with the few small words that start like it.
std::array<std::vector<uint64_t>, 26> const& packedSmallWords()
{
    static std::array<std::vector<uint64_t>, 26> const words = [] {
        std::array<std::vector<uint64_t>, 26> packed;
        for (auto const& word : smallWords()) {
            if (!word.empty() && word[0] >= u'a' && word[0] <= u'z' && word.size() <= 4)
                packed[word[0] - u'a'].push_back(packedAsciiLower(word));
        }
        return packed;
    }();
    return words;
}

bool isSmallAsciiWord(std::u16string_view core)
{
    if (core.size() > 4) {
        // Only reached if the list ever gains a longer word.
        static bool const anyLonger = std::any_of(
            smallWords().begin(), smallWords().end(), [](auto const& word) { return word.size() > 4; });
        if (!anyLonger)
            return false;
        std::u16string lowered;
        appendLowercased(lowered, core);
        return isSmallWord(lowered);
    }
    if (core.empty() || !isAsciiLetter(core[0]))
        return false;
    uint64_t packed = packedAsciiLower(core);
    for (uint64_t word : packedSmallWords()[asciiLower(core[0]) - u'a']) {
        if (word == packed)
            return true;
    }
    return false;
}

void appendTitleCasedAsciiWord(std::u16string& out, std::u16string_view word, bool edgeWord)
{
    // Copied whole, then the core's letters are set in place.
    std::size_t base = out.size();
    out.append(word);
    std::size_t first = 0;
    while (first < word.size() && !isAsciiLetter(word[first]))
        ++first;
    if (first == word.size())
        return;
    std::size_t last = word.size();
    while (!isAsciiLetter(word[last - 1]))
        --last;
    char16_t* cased = out.data() + base;
    bool small = !edgeWord && isSmallAsciiWord(word.substr(first, last - first));
    cased[first] = small ? asciiLower(cased[first]) : asciiUpper(cased[first]);
    for (std::size_t i = first + 1; i < last; ++i)
        cased[i] = asciiLower(cased[i]);
}

// The word is segment[start, end); its characters are those of the segment, which the
// cursor walks, since a word begins and ends between characters of its segment.
void appendTitleCasedOtherWord(std::u16string& out, std::u16string_view segment, GraphemeCursor& cursor,
    std::size_t start, std::size_t end, bool edgeWord)
{
    // Reused from word to word: most words are short and allocation would dominate.
    thread_local std::vector<std::size_t> boundaries;
    boundaries.assign(1, start);
    while (boundaries.back() < end)
        boundaries.push_back(cursor.next(boundaries.back()));
    std::size_t count = boundaries.size() - 1;
    auto letterOnlyAt = [&](std::size_t i) {
        return isLetterOnlyCharacter(segment.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    };
    std::size_t first = 0;
    while (first < count && !letterOnlyAt(first))
        ++first;
    std::size_t last = count;
    if (first == count)
        first = 0;
    else
        while (!letterOnlyAt(last - 1))
            --last;
    std::size_t coreStart = boundaries[first];
    std::size_t coreEnd = boundaries[last];
    std::u16string_view core = segment.substr(coreStart, coreEnd - coreStart);
    out.append(segment.substr(start, coreStart - start));
    thread_local std::u16string loweredCore;
    loweredCore.clear();
    appendLowercased(loweredCore, core);
    if (!edgeWord && isSmallWord(loweredCore)) {
        out.append(loweredCore);
    } else {
        std::size_t firstLength = boundaries[first + 1] - coreStart;
        appendUppercased(out, core.substr(0, firstLength));
        appendLowercased(out, core.substr(firstLength));
    }
    out.append(segment.substr(coreEnd, end - coreEnd));
}

void appendTitleCasedWord(std::u16string& out, std::u16string_view segment, GraphemeCursor& cursor,
    std::size_t start, std::size_t end, std::size_t lineIndex, std::size_t total)
{
    std::u16string_view word = segment.substr(start, end - start);
    bool edgeWord = lineIndex == 0 || lineIndex + 1 == total;
    if (isAsciiOnly(word)) {
        appendTitleCasedAsciiWord(out, word, edgeWord);
        return;
    }
    if (word.find(placeholderStart) != std::u16string_view::npos)
        out.append(word);
    else
        appendTitleCasedOtherWord(out, segment, cursor, start, end, edgeWord);
}

std::size_t appendTitleCasedSegment(
    std::u16string& out, std::u16string_view segment, std::size_t firstIndex, std::size_t total)
{
    std::size_t copied = 0;
    std::size_t index = firstIndex;
    GraphemeCursor cursor(segment);
    std::size_t words = forEachWord(segment, cursor, [&](std::size_t start, std::size_t end) {
        out.append(segment.substr(copied, start - copied));
        appendTitleCasedWord(out, segment, cursor, start, end, index++, total);
        copied = end;
    });
    out.append(segment.substr(copied));
    return words;
}

// Pure ASCII has one character per code unit (a CR LF pair, taken as two, is whitespace
// either way), so its words are runs of non-whitespace units.
template<typename Visit> std::size_t forEachAsciiWord(std::u16string_view text, Visit const& visit)
{
    std::size_t words = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        while (offset < text.size() && isAsciiWhitespace(text[offset]))
            ++offset;
        if (offset == text.size())
            break;
        std::size_t start = offset;
        while (offset < text.size() && !isAsciiWhitespace(text[offset]))
            ++offset;
        visit(start, offset);
        ++words;
    }
    return words;
}

std::size_t appendTitleCasedAsciiSegment(
    std::u16string& out, std::u16string_view segment, std::size_t firstIndex, std::size_t total)
{
    std::size_t copied = 0;
    std::size_t index = firstIndex;
    std::size_t words = forEachAsciiWord(segment, [&](std::size_t start, std::size_t end) {
        out.append(segment.substr(copied, start - copied));
        bool edgeWord = index == 0 || index + 1 == total;
        appendTitleCasedAsciiWord(out, segment.substr(start, end - start), edgeWord);
        ++index;
        copied = end;
    });
    out.append(segment.substr(copied));
    return words;
}

void appendTitleCasedLine(std::u16string& out, std::u16string_view line, TermMatcher const& terms)
{
    bool ascii = isAsciiOnly(line);
    std::size_t total = ascii ? forEachAsciiWord(line, [](std::size_t, std::size_t) {}) : wordCount(line);
    if (total == 0) {
        out.append(line);
        return;
    }
    std::size_t index = 0;
    terms.segment(line, [&](TermMatcher::Piece const& piece) {
        if (piece.isProtected) {
            out.append(piece.term);
            index += wordCount(piece.term);
            return;
        }
        std::u16string_view segment = line.substr(piece.start, piece.end - piece.start);
        index += ascii ? appendTitleCasedAsciiSegment(out, segment, index, total)
                       : appendTitleCasedSegment(out, segment, index, total);
    });
}

bool allLettersUppercase(std::u16string_view word)
{
    if (isAsciiOnly(word)) {
        for (char16_t unit : word) {
            if (isAsciiLetter(unit) && !(unit >= u'A' && unit <= u'Z'))
                return false;
        }
        return true;
    }
    bool anyLetter = false;
    GraphemeCursor cursor(word);
    for (std::size_t offset = 0; offset < word.size();) {
        std::size_t end = cursor.next(offset);
        std::u16string_view character = word.substr(offset, end - offset);
        offset = end;
        if (!isLetterCharacter(character))
            continue;
        if (!isUppercaseLetterCharacter(character))
            return false;
        anyLetter = true;
    }
    return anyLetter;
}

// The units that can end a sentence or a line, each a character of its own when it stands
// at a boundary.
constexpr UnitSet<5> sentenceBreakUnits(u".!?\n\u2026");

bool isSentenceEnd(std::u16string_view character)
{
    return character.size() == 1
        && (character[0] == u'.' || character[0] == u'!' || character[0] == u'?'
            || character[0] == u'\u2026');
}

bool containsSentenceEnd(std::u16string_view gap)
{
    // Most gaps are a space or two; quick answer when no unit could end a sentence at all.
    if (findFirstOf(gap, 0, sentenceBreakUnits) == gap.size())
        return false;
    GraphemeCursor cursor(gap);
    for (std::size_t offset = 0; offset < gap.size();) {
        std::size_t end = cursor.next(offset);
        std::u16string_view character = gap.substr(offset, end - offset);
        if (isSentenceEnd(character) || character == u"\n")
            return true;
        offset = end;
    }
    return false;
}

bool isBullet(std::u16string_view character)
{
    return character.size() == 1
        && (character[0] == u'\u2022' || character[0] == u'-' || character[0] == u'*'
            || character[0] == u'\u2013' || character[0] == u'\u2014');
}

// Where a list marker that begins at offset ends, if one does.
std::optional<std::size_t> listMarkerEnd(std::u16string_view text, GraphemeCursor& cursor, std::size_t offset)
{
    auto characterAt = [&](std::size_t at) { return text.substr(at, cursor.next(at) - at); };
    auto endsMarker = [&](std::size_t after) {
        return after == text.size() || isWhitespaceCharacter(characterAt(after));
    };
    std::u16string_view first = characterAt(offset);
    if (isBullet(first)) {
        std::size_t after = offset + first.size();
        return endsMarker(after) ? std::optional(after) : std::nullopt;
    }
    std::size_t end = offset;
    while (end < text.size() && isNumberCharacter(characterAt(end)))
        end = cursor.next(end);
    if (end == offset || end == text.size())
        return std::nullopt;
    std::u16string_view punctuation = characterAt(end);
    if (punctuation != u"." && punctuation != u")")
        return std::nullopt;
    std::size_t after = end + punctuation.size();
    return endsMarker(after) ? std::optional(after) : std::nullopt;
}

// Inside a sentence only a sentence end or a line feed changes anything, and each is a
// single code unit standing as a character of its own: everything before the next such unit
// is copied as it is.
std::size_t nextSentenceBreakUnit(std::u16string_view text, std::size_t offset)
{
    return findFirstOf(text, offset, sentenceBreakUnits);
}

} // namespace

void appendCapitalizedWords(std::u16string& out, std::u16string_view segment)
{
    GraphemeCursor cursor(segment);
    std::size_t wordStart = 0;
    bool betweenWords = true;
    for (std::size_t offset = 0; offset < segment.size();) {
        char16_t unit = segment[offset];
        // An ASCII unit before another ASCII unit is a character of its own; a CR LF pair,
        // taken as two, ends a word and is copied all the same.
        if (isAscii(unit) && (offset + 1 == segment.size() || isAscii(segment[offset + 1]))) {
            if (isAsciiLetter(unit)) {
                if (betweenWords)
                    wordStart = offset;
                betweenWords = false;
            } else {
                if (!betweenWords)
                    appendCapitalizedWord(out, segment.substr(wordStart, offset - wordStart));
                out.push_back(unit);
                betweenWords = true;
            }
            ++offset;
            continue;
        }
        std::size_t end = cursor.next(offset);
        std::u16string_view character = segment.substr(offset, end - offset);
        if (isLetterOnlyCharacter(character)) {
            if (betweenWords)
                wordStart = offset;
            betweenWords = false;
        } else {
            if (!betweenWords)
                appendCapitalizedWord(out, segment.substr(wordStart, offset - wordStart));
            out.append(character);
            betweenWords = true;
        }
        offset = end;
    }
    if (!betweenWords)
        appendCapitalizedWord(out, segment.substr(wordStart));
}

void appendTitleCased(std::u16string& out, std::u16string_view text, TermMatcher const& terms)
{
    if (text.empty())
        return;
    std::size_t lineStart = 0;
    for (std::size_t offset = text.find(u'\n'); offset != std::u16string_view::npos;
         offset = text.find(u'\n', offset + 1)) {
        if (offset > 0 && text[offset - 1] == u'\r')
            continue;
        appendTitleCasedLine(out, text.substr(lineStart, offset - lineStart), terms);
        out.push_back(u'\n');
        lineStart = offset + 1;
    }
    appendTitleCasedLine(out, text.substr(lineStart), terms);
}

bool isAllCapsProse(std::u16string_view text)
{
    std::size_t letters = 0;
    std::size_t capitals = 0;
    GraphemeCursor cursor(text);
    std::size_t nextCheck = 4096;
    for (std::size_t offset = 0; offset < text.size();) {
        if (offset >= nextCheck) {
            // Even if every unit left were a capital letter the share would stay below 85%
            // (with a margin far above rounding): the answer is already no.
            uint64_t rest = text.size() - offset;
            if (100 * (capitals + rest) + 100 < 85 * (letters + rest))
                return false;
            nextCheck = offset + 4096;
        }
        // Below U+0300 a unit followed by another is a character of its own (CR is no letter).
        while (offset < nextCheck && offset + 1 < text.size() && (text[offset] | text[offset + 1]) < 0x300) {
            char16_t unit = text[offset++];
            if (isAscii(unit)) {
                if (isAsciiLetter(unit)) {
                    ++letters;
                    capitals += unit <= u'Z' ? 1 : 0;
                }
                continue;
            }
            std::u16string_view character(&text[offset - 1], 1);
            if (isLetterCharacter(character)) {
                ++letters;
                capitals += isUppercaseLetterCharacter(character) ? 1 : 0;
            }
        }
        std::size_t end = cursor.next(offset);
        std::u16string_view character = text.substr(offset, end - offset);
        offset = end;
        if (isSingleAscii(character)) {
            if (isAsciiLetter(character[0])) {
                ++letters;
                capitals += character[0] <= u'Z' ? 1 : 0;
            }
            continue;
        }
        if (!isLetterCharacter(character))
            continue;
        ++letters;
        if (isUppercaseLetterCharacter(character))
            ++capitals;
    }
    if (letters < 4)
        return false;
    return static_cast<double>(capitals) / static_cast<double>(letters) >= 0.85;
}

void capitalizeShoutedWords(std::u16string_view text, std::u16string& result)
{
    result.clear();
    reserveWorkingText(result, withHeadroom(text.size()), text.size());
    std::size_t cursor = 0;
    GraphemeCursor graphemes(text);
    // Replacing a word never touches the character after it (the next word starts later), so
    // judging every match on the original text equals judging it after the later ones changed.
    forEachLetterWord(text, [&](Match match) {
        if (!graphemes.isBoundary(match.start) || !graphemes.isBoundary(match.end))
            return;
        std::u16string_view word = text.substr(match.start, match.end - match.start);
        if (containsPrivateUse(word) || !allLettersUppercase(word))
            return;
        result.append(text.substr(cursor, match.start - cursor));
        cursor = match.end;
        if (isAsciiOnly(word)) {
            std::size_t base = result.size();
            result.append(word);
            for (std::size_t i = base + 1; i < result.size(); ++i)
                result[i] = asciiLower(result[i]);
            return;
        }
        std::u16string lowered;
        appendLowercased(lowered, word);
        appendCapitalizedWord(result, lowered);
    });
    result.append(text.substr(cursor));
}

void lowercaseMinorWords(std::u16string_view text, std::u16string& result)
{
    result.clear();
    reserveWorkingText(result, withHeadroom(text.size()), text.size());
    std::size_t cursor = 0;
    bool sentenceStart = true;
    GraphemeCursor graphemes(text);
    forEachLetterWord(text, [&](Match match) {
        if (!graphemes.isBoundary(match.start) || !graphemes.isBoundary(match.end))
            return;
        if (cursor < match.start) {
            std::u16string_view gap = text.substr(cursor, match.start - cursor);
            result.append(gap);
            if (containsSentenceEnd(gap))
                sentenceStart = true;
        }
        std::u16string_view word = text.substr(match.start, match.end - match.start);
        bool asciiWord = isAsciiOnly(word);
        if (sentenceStart || containsPrivateUse(word) || (asciiWord && !isSmallAsciiWord(word))) {
            result.append(word);
        } else {
            std::u16string lowered;
            appendLowercased(lowered, word);
            result.append(isSmallWord(lowered) ? std::u16string_view(lowered) : word);
        }
        sentenceStart = false;
        cursor = match.end;
    });
    result.append(text.substr(cursor));
}

void lowercaseShoutedWords(std::u16string_view text, std::u16string& result)
{
    result.clear();
    reserveWorkingText(result, withHeadroom(text.size()), text.size());
    std::size_t cursor = 0;
    GraphemeCursor graphemes(text);
    forEachShoutedWord(text, [&](Match match) {
        if (!graphemes.isBoundary(match.start) || !graphemes.isBoundary(match.end))
            return;
        std::u16string_view word = text.substr(match.start, match.end - match.start);
        if (containsPrivateUse(word))
            return;
        if (match.start > 0
            && (text[match.start - 1] == placeholderStart || text[match.start - 1] == placeholderEnd))
            return;
        result.append(text.substr(cursor, match.start - cursor));
        appendLowercased(result, word);
        cursor = match.end;
    });
    result.append(text.substr(cursor));
}

void sentenceCased(std::u16string_view text, std::u16string& result)
{
    result.clear();
    reserveWorkingText(result, withHeadroom(text.size()), text.size());
    GraphemeCursor cursor(text);
    bool sentenceStart = true;
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (!sentenceStart) {
            std::size_t candidate = nextSentenceBreakUnit(text, offset);
            while (candidate < text.size() && !cursor.isBoundary(candidate))
                candidate = nextSentenceBreakUnit(text, candidate + 1);
            result.append(text.substr(offset, candidate - offset));
            offset = candidate;
            if (offset == text.size())
                break;
        }
        std::size_t end = cursor.next(offset);
        std::u16string_view character = text.substr(offset, end - offset);
        if (character == u"\n") {
            sentenceStart = true;
            result.append(character);
            offset = end;
            continue;
        }
        if (sentenceStart) {
            if (std::optional<std::size_t> markerEnd = listMarkerEnd(text, cursor, offset)) {
                result.append(text.substr(offset, *markerEnd - offset));
                offset = *markerEnd;
                while (offset < text.size()) {
                    end = cursor.next(offset);
                    if (!isWhitespaceCharacter(text.substr(offset, end - offset)))
                        break;
                    result.append(text.substr(offset, end - offset));
                    offset = end;
                }
                continue;
            }
            if (isLetterCharacter(character)) {
                appendUppercased(result, character);
                offset = end;
                while (offset < text.size()) {
                    end = cursor.next(offset);
                    character = text.substr(offset, end - offset);
                    if (character.size() == 1 && isAsciiLetter(character[0]))
                        result.push_back(asciiLower(character[0]));
                    else if (isLetterCharacter(character))
                        appendLowercased(result, character);
                    else if (character == u"'")
                        result.append(character);
                    else
                        break;
                    offset = end;
                }
                sentenceStart = false;
                continue;
            }
        } else if (isLetterCharacter(character)) {
            result.append(character);
            offset = end;
            continue;
        }
        result.append(character);
        if (isSentenceEnd(character))
            sentenceStart = true;
        offset = end;
    }
}

} // namespace wordloom::fast
