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
template<typename Cursor>
inline std::size_t characterEnd(std::u16string_view text, Cursor& cursor, std::size_t offset)
{
    std::size_t next = offset + 1;
    if (isAscii(text[offset]) && (next == text.size() || isAscii(text[next])))
        return next;
    return cursor.next(offset);
}

// Where the run of whitespace characters that starts at the boundary `offset` ends.
template<typename Cursor>
inline std::size_t whitespaceEnd(std::u16string_view text, Cursor& cursor, std::size_t offset)
{
    while (offset < text.size() && isWhitespaceStart(text[offset]))
        offset = characterEnd(text, cursor, offset);
    return offset;
}

// A GraphemeCursor made on first use: most pieces of text are ASCII to their end.
class LazyGraphemeCursor {
public:
    explicit LazyGraphemeCursor(std::u16string_view text)
        : m_text(text)
    {
    }
    std::size_t next(std::size_t offset)
    {
        if (!m_cursor)
            m_cursor.emplace(m_text);
        return m_cursor->next(offset);
    }

private:
    std::u16string_view m_text;
    std::optional<GraphemeCursor> m_cursor;
};

// The number of runs of non-whitespace characters.
std::size_t wordCount(std::u16string_view text)
{
    LazyGraphemeCursor cursor(text);
    std::size_t words = 0;
    // Whether the character before `offset` is whitespace, or there is none.
    bool afterSpace = true;
    std::size_t offset = 0;
    while (offset < text.size()) {
        bool space = isWhitespaceStart(text[offset]);
        words += !space && afterSpace ? 1 : 0;
        afterSpace = space;
        offset = characterEnd(text, cursor, offset);
    }
    return words;
}

// The first offset at or after `offset` that holds whitespace or a unit outside ASCII, or
// the text's length: where a word of ASCII characters ends or stops being one.
std::size_t asciiWordEnd(std::u16string_view text, std::size_t offset)
{
    while (offset < text.size() && isAscii(text[offset]) && !isAsciiWhitespace(text[offset]))
        ++offset;
    return offset;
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
    LazyGraphemeCursor cursor(line);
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

// The position of each word in its line, counted piece by piece, and which word counts as
// the last: the one whose position is the line's word count less one. Where the pieces meet
// between characters that stand alone, the line's count is the pieces' count less what the
// pieces count twice (a word running on across a border, a term spelled with more words than
// its text) and is known at the line's end; while nothing is counted twice, the last word is
// the one that ends where the line's last word ends. A small word whose fate waits for the
// count is left lowered, and its first letter raised at the end if it turns out last. Where
// pieces meet inside a character or beside a mark, the line's words are counted on their own.
class LinePositions {
public:
    LinePositions(std::u16string_view line, std::size_t lastWordEnd, std::u16string& out)
        : m_line(line)
        , m_lastWordEnd(lastWordEnd)
        , m_out(out)
    {
        undecided().clear();
    }

    std::size_t index { 0 };

    void beginPiece(TermMatcher::Piece const& piece)
    {
        m_pieceEnd = piece.end;
        std::size_t border = piece.start;
        if (border == 0)
            return;
        // With certain boundaries on both sides of the unit before the border, the pieces
        // hold the line's own characters and the unit before is a character by itself.
        GraphemeBits const& bits = graphemeBits();
        if (!isCertainBoundary(m_line, border, bits) || !isCertainBoundary(m_line, border - 1, bits))
            m_countsOnItsOwn = true;
        else if (!isWhitespaceStart(m_line[border - 1]) && !isWhitespaceStart(m_line[border]))
            ++m_countedTwice;
    }

    void countProtected(TermMatcher::Piece const& piece)
    {
        std::u16string_view text = m_line.substr(piece.start, piece.end - piece.start);
        std::size_t words = wordCount(piece.term);
        // An ASCII spelling as long as an ASCII text is that text in other capitals.
        if (text.size() != piece.term.size() || !isAsciiOnly(text) || !isAsciiOnly(piece.term))
            m_countedTwice += words - wordCount(text);
        index += words;
    }

    // For a small word, not the first, ending at wordEnd: whether it is the last word.
    enum class Last { yes, no, atLineEnd };
    Last whetherLast(std::size_t wordEnd) const
    {
        if (m_countedTwice == 0 && !m_countsOnItsOwn) {
            if (wordEnd == m_lastWordEnd)
                return Last::yes;
            // Before the piece's end a word is a whole word of the line; at its end it may
            // run on into the next piece.
            if (wordEnd != m_pieceEnd)
                return Last::no;
        }
        return Last::atLineEnd;
    }

    // The same, answered at once by counting the line's words: for the rare small word that
    // is not ASCII.
    bool isLastNow(std::size_t wordEnd)
    {
        Last last = whetherLast(wordEnd);
        return last == Last::atLineEnd ? index + 1 == lineWordCount() : last == Last::yes;
    }

    // An ASCII small word left lowered, whose first letter is out[firstLetter].
    void decideAtLineEnd(std::size_t firstLetter) { undecided().push_back({ index, firstLetter }); }

    void finishLine()
    {
        if (undecided().empty())
            return;
        std::size_t total = m_countsOnItsOwn ? lineWordCount() : index - m_countedTwice;
        for (Undecided const& word : undecided()) {
            if (word.index + 1 == total)
                m_out[word.firstLetter] = asciiUpper(m_out[word.firstLetter]);
        }
    }

private:
    struct Undecided {
        std::size_t index;
        std::size_t firstLetter;
    };

    // Reused from line to line.
    static std::vector<Undecided>& undecided()
    {
        thread_local std::vector<Undecided> words;
        return words;
    }

    std::size_t lineWordCount()
    {
        if (m_total == 0)
            m_total = wordCount(m_line);
        return m_total;
    }

    std::u16string_view m_line;
    std::size_t m_lastWordEnd;
    std::u16string& m_out;
    std::size_t m_pieceEnd { 0 };
    // Modulo the size type's range: a term spelled with fewer words than its text counts less.
    std::size_t m_countedTwice { 0 };
    bool m_countsOnItsOwn { false };
    std::size_t m_total { 0 };
};

// Title-cases into `cased` a word other than ASCII that starts at the boundary `start`, its
// units before the boundary `resume` being ASCII characters of their own; returns its end.
std::size_t titleCaseOtherWord(std::u16string& cased, std::u16string_view segment, LazyGraphemeCursor& cursor,
    std::size_t start, std::size_t resume, std::size_t segmentStart, LinePositions& positions)
{
    // Reused from word to word: most words are short and allocation would dominate.
    thread_local std::vector<std::size_t> boundaries;
    boundaries.clear();
    for (std::size_t offset = start; offset < resume; ++offset)
        boundaries.push_back(offset);
    std::size_t end = resume;
    for (; end < segment.size() && !isWhitespaceStart(segment[end]); end = characterEnd(segment, cursor, end))
        boundaries.push_back(end);
    boundaries.push_back(end);
    cased.clear();
    std::u16string_view word = segment.substr(start, end - start);
    if (word.find(placeholderStart) != std::u16string_view::npos) {
        cased.append(word);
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
    cased.append(segment.substr(start, coreStart - start));
    std::size_t coreOut = cased.size();
    std::size_t firstLength = boundaries[first + 1] - coreStart;
    appendUppercased(cased, core.substr(0, firstLength));
    std::size_t restOut = cased.size();
    appendLowercased(cased, core.substr(firstLength));
    // The core lowers to a small word only if its rest lowers to the small word's last
    // letters (the mappings are per scalar but for a capital sigma, which lowers outside ASCII
    // anyway), so most cores need no lowering of their own.
    std::u16string_view loweredRest = std::u16string_view(cased).substr(restOut);
    bool mayBeSmall = positions.index != 0 && loweredRest.size() < 4
        && std::all_of(loweredRest.begin(), loweredRest.end(), isAsciiLetter);
    if (mayBeSmall) {
        thread_local std::u16string loweredCore;
        loweredCore.clear();
        appendLowercased(loweredCore, core);
        if (isSmallAsciiWord(loweredCore) && !positions.isLastNow(segmentStart + end)) {
            cased.resize(coreOut);
            cased.append(loweredCore);
        }
    }
    cased.append(segment.substr(coreEnd, end - coreEnd));
    return end;
}

// The plain piece segment of a line, which begins at segmentStart in it. The piece is copied
// whole with its ASCII capitals lowered, which is what an ASCII word becomes but for its first
// letter; other words are cased aside and written over their place.
void appendTitleCasedSegment(
    std::u16string& out, std::u16string_view segment, std::size_t segmentStart, LinePositions& positions)
{
    std::size_t const size = segment.size();
    // Where segment[0] stands in `out`, moved by the growth of the words so far cased to
    // another length (modulo the size type's range, so a shrink works out too).
    std::size_t origin = out.size();
    out.append(segment);
    for (std::size_t i = origin; i < out.size(); ++i)
        out[i] = asciiLower(out[i]);
    LazyGraphemeCursor cursor(segment);
    for (std::size_t start = whitespaceEnd(segment, cursor, 0); start < size;
         start = whitespaceEnd(segment, cursor, start)) {
        // Most words are ASCII to their end: decided on the way.
        std::size_t end = asciiWordEnd(segment, start);
        // Past the ASCII run the word ends only where a whitespace character starts; a
        // combining mark joins the last ASCII unit.
        bool ascii = end == size || isAscii(segment[end])
            || (end > start && cursor.next(end - 1) == end && isWhitespaceStart(segment[end]));
        if (ascii) {
            std::size_t firstLetter = start;
            while (firstLetter < end && !isAsciiLetter(segment[firstLetter]))
                ++firstLetter;
            std::size_t lastLetter = end - 1;
            while (lastLetter > firstLetter && !isAsciiLetter(segment[lastLetter]))
                --lastLetter;
            if (firstLetter < end) {
                auto last = LinePositions::Last::yes;
                if (positions.index != 0
                    && isSmallAsciiWord(segment.substr(firstLetter, lastLetter + 1 - firstLetter)))
                    last = positions.whetherLast(segmentStart + end);
                if (last == LinePositions::Last::yes)
                    out[origin + firstLetter] = asciiUpper(segment[firstLetter]);
                else if (last == LinePositions::Last::atLineEnd)
                    positions.decideAtLineEnd(origin + firstLetter);
            }
        } else {
            // The last ASCII unit may be the base of the character that follows.
            std::size_t resume = end > start ? end - 1 : start;
            thread_local std::u16string cased;
            end = titleCaseOtherWord(cased, segment, cursor, start, resume, segmentStart, positions);
            if (cased.size() == end - start)
                std::copy(
                    cased.begin(), cased.end(), out.begin() + static_cast<std::ptrdiff_t>(origin + start));
            else {
                out.replace(origin + start, end - start, cased);
                origin += cased.size() - (end - start);
            }
        }
        start = end;
        ++positions.index;
    }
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
    LinePositions positions(line, lastEnd, out);
    terms.segment(line, [&](TermMatcher::Piece const& piece) {
        positions.beginPiece(piece);
        if (piece.isProtected) {
            out.append(piece.term);
            positions.countProtected(piece);
            return;
        }
        appendTitleCasedSegment(
            out, line.substr(piece.start, piece.end - piece.start), piece.start, positions);
    });
    positions.finishLine();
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

// Where a list marker that begins at offset ends, if one does. `numbersEnd` is where the run
// of number characters from offset ends (offset when there is none): no marker begins at a
// later character of that run either, as the run from there ends where this one does.
std::optional<std::size_t> listMarkerEnd(
    std::u16string_view text, GraphemeCursor& cursor, std::size_t offset, std::size_t& numbersEnd)
{
    numbersEnd = offset;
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
    numbersEnd = end;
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

namespace {

// The letters and capitals of a text; with `mayStopEarly`, nothing once the share of capitals
// can no longer reach that of shouted prose, however the text goes on.
template<bool mayStopEarly> std::optional<CaseLetterCounts> countedCaseLetters(std::u16string_view text)
{
    std::size_t letters = 0;
    std::size_t capitals = 0;
    GraphemeCursor cursor(text);
    std::size_t nextCheck = 4096;
    for (std::size_t offset = 0; offset < text.size();) {
        if (mayStopEarly && offset >= nextCheck) {
            if (!mayBeAllCapsProse(CaseLetterCounts { letters, capitals }, text.size() - offset))
                return std::nullopt;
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
    return CaseLetterCounts { letters, capitals };
}

} // namespace

bool mayBeAllCapsProse(CaseLetterCounts counts, std::size_t unitsLeft)
{
    // Even if every unit left were a capital letter the share would stay below 85% (with a
    // margin far above rounding): the answer is already no.
    uint64_t rest = unitsLeft;
    return !(100 * (counts.capitals + rest) + 100 < 85 * (counts.letters + rest));
}

CaseLetterCounts caseLetterCounts(std::u16string_view text)
{
    return *countedCaseLetters<false>(text);
}

bool isAllCapsProse(CaseLetterCounts counts)
{
    if (counts.letters < 4)
        return false;
    return static_cast<double>(counts.capitals) / static_cast<double>(counts.letters) >= 0.85;
}

bool isAllCapsProse(std::u16string_view text)
{
    std::optional<CaseLetterCounts> counts = countedCaseLetters<true>(text);
    return counts && isAllCapsProse(*counts);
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
    // Before it no list marker begins: a run of digits is looked at once, not from each of its
    // digits again (smart-case of 200 KB of digits took 51 s).
    std::size_t noMarkerBefore = 0;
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
            std::optional<std::size_t> markerEnd;
            if (offset >= noMarkerBefore) {
                markerEnd = listMarkerEnd(text, cursor, offset, noMarkerBefore);
                if (markerEnd)
                    noMarkerBefore = 0;
            }
            if (markerEnd) {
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
