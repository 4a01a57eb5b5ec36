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

// Where the character that starts at the boundary `offset` ends. An ASCII unit before another
// ASCII unit (or the end) is a character of its own; a CR LF pair, taken as two, is
// whitespace either way, which is all the callers ask of it.
inline std::size_t characterEnd(std::u16string_view text, GraphemeCursor& cursor, std::size_t offset)
{
    std::size_t next = offset + 1;
    if (isAscii(text[offset]) && (next == text.size() || isAscii(text[next])))
        return next;
    return cursor.next(offset);
}

// Where the run of whitespace characters that starts at the boundary `offset` ends.
inline std::size_t whitespaceEnd(std::u16string_view text, GraphemeCursor& cursor, std::size_t offset)
{
    while (offset < text.size() && isWhitespaceStart(text[offset]))
        offset = characterEnd(text, cursor, offset);
    return offset;
}

// The number of runs of non-whitespace characters.
std::size_t wordCount(std::u16string_view text)
{
    GraphemeCursor cursor(text);
    std::size_t words = 0;
    std::size_t offset = whitespaceEnd(text, cursor, 0);
    while (offset < text.size()) {
        ++words;
        while (offset < text.size() && !isWhitespaceStart(text[offset]))
            offset = characterEnd(text, cursor, offset);
        offset = whitespaceEnd(text, cursor, offset);
    }
    return words;
}

// A boundary between characters whatever lies around: the unit before cannot hold on to
// what follows, and the unit after cannot attach to what precedes it.
bool isCertainBoundary(std::u16string_view text, std::size_t offset, GraphemeBits const& bits)
{
    return offset == 0
        || (GraphemeBits::has(bits.breaksUnlessJoined, text[offset - 1])
            && GraphemeBits::has(bits.standsAlone, text[offset]));
}

// lastWordEnd for a line whose last unit other than ASCII whitespace, before `end`, lies
// outside ASCII: from the nearest certain boundary before it, and from earlier ones while the
// characters after a boundary are all whitespace (a combining mark or a wide space at the
// end of the line).
std::size_t lastWordEndFromBoundaries(std::u16string_view line, std::size_t end)
{
    GraphemeBits const& bits = graphemeBits();
    GraphemeCursor cursor(line);
    std::size_t until = line.size();
    std::size_t from = end - 1;
    for (;;) {
        while (!isCertainBoundary(line, from, bits))
            --from;
        std::size_t wordEnd = 0;
        for (std::size_t offset = from; offset < until;) {
            std::size_t next = characterEnd(line, cursor, offset);
            if (!isWhitespaceStart(line[offset]))
                wordEnd = next;
            offset = next;
        }
        if (wordEnd != 0 || from == 0)
            return wordEnd;
        until = from;
        --from;
    }
}

// Where the last word of a line ends, 0 for a line without words; found from the end, as a
// line mostly ends in ASCII.
std::size_t lastWordEnd(std::u16string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && isAsciiWhitespace(line[end - 1]))
        --end;
    // ASCII other than whitespace ends a character that is no whitespace: only a prepended
    // mark can join it, and none is whitespace. The ASCII whitespace after it is whitespace
    // characters.
    if (end == 0 || isAscii(line[end - 1]))
        return end;
    return lastWordEndFromBoundaries(line, end);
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

// The position of each word in its line, counted piece by piece, and whether a word is the
// one that counts as last. While every protected term so far stands as whole words between
// ASCII whitespace, the count is the line's own, and a word that ends inside its piece is
// last when it ends where the line's last word ends. Otherwise (a term followed by an
// apostrophe, or a word running on into a term) the last position is the line's word count,
// counted once it is first needed.
class LinePositions {
public:
    LinePositions(std::u16string_view line, std::size_t lastWordEnd)
        : m_line(line)
        , m_lastWordEnd(lastWordEnd)
    {
    }

    std::size_t index { 0 };

    void beginPlainPiece(std::size_t end) { m_pieceEnd = end; }

    // Asked only where it decides something: for a small word that is not the first.
    bool isLast(std::size_t wordEnd)
    {
        if (!m_countRunsAhead) {
            if (wordEnd == m_lastWordEnd)
                return true;
            if (wordEnd != m_pieceEnd)
                return false;
        }
        if (m_total == 0)
            m_total = wordCount(m_line);
        return index + 1 == m_total;
    }

    void countProtected(TermMatcher::Piece const& piece)
    {
        std::size_t words = wordCount(piece.term);
        if (!m_countRunsAhead && !keepsLineCount(piece, words))
            m_countRunsAhead = true;
        index += words;
    }

private:
    // The term's text begins and ends with ASCII other than whitespace, with ASCII whitespace
    // (or the line's ends) around it: its characters are the line's, its words whole words
    // of the line, and the list spelling must count as many.
    bool keepsLineCount(TermMatcher::Piece const& piece, std::size_t words) const
    {
        auto isAsciiWordUnit = [](char16_t unit) { return isAscii(unit) && !isAsciiWhitespace(unit); };
        std::u16string_view text = m_line.substr(piece.start, piece.end - piece.start);
        return !text.empty() && isAsciiWordUnit(text.front()) && isAsciiWordUnit(text.back())
            && (piece.start == 0 || isAsciiWhitespace(m_line[piece.start - 1]))
            && (piece.end == m_line.size() || isAsciiWhitespace(m_line[piece.end]))
            && wordCount(text) == words;
    }

    std::u16string_view m_line;
    std::size_t m_lastWordEnd;
    std::size_t m_pieceEnd { 0 };
    std::size_t m_total { 0 };
    bool m_countRunsAhead { false };
};

// A word wholly of ASCII characters, segment[start, end), whose letters are those from
// firstLetter to lastLetter: the prefix and suffix hold no letter, so lowering every letter
// but the first lowers exactly the core's rest.
void appendTitleCasedAsciiWord(std::u16string& out, std::u16string_view segment, std::size_t copied,
    std::size_t end, std::size_t firstLetter, std::size_t lastLetter, bool small)
{
    std::size_t base = out.size();
    out.append(segment.substr(copied, end - copied));
    char16_t* cased = out.data() + base - copied;
    cased[firstLetter] = small ? asciiLower(cased[firstLetter]) : asciiUpper(cased[firstLetter]);
    for (std::size_t i = firstLetter + 1; i <= lastLetter; ++i)
        cased[i] = asciiLower(cased[i]);
}

// Any other word: starts at the boundary `start`; returns its end. Its characters are kept
// as they are walked, for the affixes.
std::size_t appendTitleCasedOtherWord(std::u16string& out, std::u16string_view segment,
    GraphemeCursor& cursor, std::size_t start, std::size_t segmentStart, LinePositions& positions)
{
    // Reused from word to word: most words are short and allocation would dominate.
    thread_local std::vector<std::size_t> boundaries;
    boundaries.clear();
    std::size_t end = start;
    while (end < segment.size() && !isWhitespaceStart(segment[end])) {
        boundaries.push_back(end);
        end = characterEnd(segment, cursor, end);
    }
    boundaries.push_back(end);
    std::u16string_view word = segment.substr(start, end - start);
    if (word.find(placeholderStart) != std::u16string_view::npos) {
        out.append(word);
        return end;
    }
    std::size_t count = boundaries.size() - 1;
    auto letterOnlyAt = [&](std::size_t i) {
        std::size_t at = boundaries[i];
        std::size_t length = boundaries[i + 1] - at;
        if (length == 1 && isAscii(segment[at]))
            return isAsciiLetter(segment[at]);
        return isLetterOnlyCharacter(segment.substr(at, length));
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
    bool small = false;
    if (positions.index != 0) {
        thread_local std::u16string loweredCore;
        loweredCore.clear();
        appendLowercased(loweredCore, core);
        small = isSmallAsciiWord(loweredCore) && !positions.isLast(segmentStart + end);
        if (small)
            out.append(loweredCore);
    }
    if (!small) {
        std::size_t firstLength = boundaries[first + 1] - coreStart;
        appendUppercased(out, core.substr(0, firstLength));
        appendLowercased(out, core.substr(firstLength));
    }
    out.append(segment.substr(coreEnd, end - coreEnd));
    return end;
}

// The plain piece segment of a line, which begins at segmentStart in it.
void appendTitleCasedSegment(
    std::u16string& out, std::u16string_view segment, std::size_t segmentStart, LinePositions& positions)
{
    GraphemeCursor cursor(segment);
    std::size_t const size = segment.size();
    std::size_t copied = 0;
    for (std::size_t start = whitespaceEnd(segment, cursor, 0); start < size;
         start = whitespaceEnd(segment, cursor, start)) {
        // Most words are ASCII to their end: decided on the way.
        std::size_t end = start;
        std::size_t firstLetter = SIZE_MAX;
        std::size_t lastLetter = 0;
        for (; end < size && isAscii(segment[end]) && !isAsciiWhitespace(segment[end]); ++end) {
            if (isAsciiLetter(segment[end])) {
                firstLetter = std::min(firstLetter, end);
                lastLetter = end;
            }
        }
        // Past the ASCII run the word ends only where a whitespace character starts; a
        // combining mark joins the last ASCII unit.
        bool ascii = end == size || isAscii(segment[end])
            || (end > start && cursor.next(end - 1) == end && isWhitespaceStart(segment[end]));
        if (!ascii) {
            out.append(segment.substr(copied, start - copied));
            copied = appendTitleCasedOtherWord(out, segment, cursor, start, segmentStart, positions);
            start = copied;
        } else if (firstLetter == SIZE_MAX) {
            start = end;
        } else {
            bool small = positions.index != 0
                && isSmallAsciiWord(segment.substr(firstLetter, lastLetter + 1 - firstLetter))
                && !positions.isLast(segmentStart + end);
            appendTitleCasedAsciiWord(out, segment, copied, end, firstLetter, lastLetter, small);
            copied = end;
            start = end;
        }
        ++positions.index;
    }
    out.append(segment.substr(copied));
}

// One pass over the line: its words are title-cased as they are found, ASCII ones without
// the character walk, and only the end of its last word is looked up beforehand.
void appendTitleCasedLine(std::u16string& out, std::u16string_view line, TermMatcher const& terms)
{
    std::size_t lastEnd = lastWordEnd(line);
    if (lastEnd == 0) {
        out.append(line);
        return;
    }
    LinePositions positions(line, lastEnd);
    terms.segment(line, [&](TermMatcher::Piece const& piece) {
        if (piece.isProtected) {
            out.append(piece.term);
            positions.countProtected(piece);
            return;
        }
        positions.beginPlainPiece(piece.end);
        appendTitleCasedSegment(
            out, line.substr(piece.start, piece.end - piece.start), piece.start, positions);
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
    constexpr UnitSet<1> lineFeed(u"\n");
    std::size_t lineStart = 0;
    for (std::size_t offset = findFirstOf(text, 0, lineFeed); offset < text.size();
         offset = findFirstOf(text, offset + 1, lineFeed)) {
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
