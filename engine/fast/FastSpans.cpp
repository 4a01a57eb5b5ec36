// SPDX-License-Identifier: MIT
#include "engine/fast/FastSpans.h"

#include "engine/ProtectedSpans.h"
#include "engine/SpanDetectors.h"
#include "engine/fast/FastPatterns.h"
#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <optional>

namespace wordloom::fast {

namespace {

// Whether a placeholder (which starts with U+E000, a character of no special break class)
// placed at `offset` would begin a new character: only a Prepend scalar holds on to it.
bool placeholderWouldStartCharacter(std::u16string_view text, std::size_t offset)
{
    UChar32 previous = 0;
    std::size_t cursor = offset;
    U16_PREV(text.data(), 0, cursor, previous);
    return u_getIntPropertyValue(previous, UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_PREPEND;
}

// Eight units a compare: the plain search of each span taken was a quarter of taking them;
// uppercase of the 10 MB mixed text from 577 to 568 million instructions (callgrind, one core).
bool containsPlaceholderStart(std::u16string_view text)
{
    static constexpr UnitSet<1> start(u"\uE000");
    return findFirstOf(text, 0, start) < text.size();
}

// Matches are judged from the last to the first against the text as it stands then: the
// text before a match is still the original, the character after it is a placeholder when
// the next match was taken and touches it.
std::vector<bool> takenMatches(std::u16string_view text, std::vector<Match> const& matches)
{
    std::vector<bool> taken(matches.size(), false);
    GraphemeCursor cursor(text);
    for (std::size_t i = matches.size(); i-- > 0;) {
        Match match = matches[i];
        bool nextTouches = i + 1 < matches.size() && taken[i + 1] && matches[i + 1].start == match.end;
        bool endBoundary
            = nextTouches ? placeholderWouldStartCharacter(text, match.end) : cursor.isBoundary(match.end);
        taken[i] = endBoundary && cursor.isBoundary(match.start)
            && !containsPlaceholderStart(text.substr(match.start, match.end - match.start));
    }
    return taken;
}

// What a taken span leaves in the working text: U+E000, then U+E001 for the rest of its
// length. No detector tells it from a placeholder (none matches inside one, and a match
// reaching into one holds its U+E000 and is dropped), so every detector searches the one
// buffer, overwritten in place, with the offsets of the text itself.
void blankOut(std::u16string& working, Match match)
{
    working[match.start] = placeholderStart;
    std::fill(working.begin() + static_cast<std::ptrdiff_t>(match.start + 1),
        working.begin() + static_cast<std::ptrdiff_t>(match.end), placeholderEnd);
}

// The matches of one detector that the reference masks, blanked out and recorded.
void takeMatches(std::vector<Match> const& matches, std::u16string& working, std::vector<SpanRange>& spans,
    Placeholders& placeholders)
{
    if (matches.empty())
        return;
    std::vector<bool> taken = takenMatches(working, matches);
    // The last match taken gets the first counter, so the texts are stored from the last on.
    for (std::size_t i = matches.size(); i-- > 0;) {
        if (!taken[i])
            continue;
        Match match = matches[i];
        placeholders.spanText.append(working, match.start, match.end - match.start);
        placeholders.spanEnds.push_back(placeholders.spanText.size());
        spans.push_back({ match.start, match.end, placeholders.spanCount() - 1 });
        blankOut(working, match);
    }
}

std::optional<std::u16string_view> valueOf(Placeholders const& placeholders, std::size_t counter)
{
    if (counter < placeholders.spanCount())
        return placeholders.span(counter);
    if (counter >= placeholders.firstTerm && counter - placeholders.firstTerm < placeholders.terms.size())
        return placeholders.terms[counter - placeholders.firstTerm];
    return std::nullopt;
}

// The counter of a placeholder written exactly as appendPlaceholder writes it, and its length.
std::optional<std::pair<std::size_t, std::size_t>> placeholderAt(std::u16string_view text, std::size_t offset)
{
    std::size_t digitsEnd = offset + 1;
    std::size_t counter = 0;
    while (digitsEnd < text.size() && isAsciiDigit(text[digitsEnd]) && digitsEnd - offset <= 19) {
        counter = counter * 10 + static_cast<std::size_t>(text[digitsEnd] - u'0');
        ++digitsEnd;
    }
    std::size_t digits = digitsEnd - offset - 1;
    if (digits == 0 || digits > 19 || digitsEnd >= text.size() || text[digitsEnd] != placeholderEnd)
        return std::nullopt;
    if (digits > 1 && text[offset + 1] == u'0')
        return std::nullopt;
    return std::pair { counter, digitsEnd + 1 - offset };
}

// A value can make a new placeholder out of its neighbours only when it holds a
// placeholder character or is nothing but digits; span values never do either (they
// contain no U+E000 and never start with digits followed by U+E001).
bool valuesMayFormPlaceholders(Placeholders const& placeholders)
{
    return std::any_of(placeholders.terms.begin(), placeholders.terms.end(), [](std::u16string_view value) {
        return value.find(placeholderStart) != std::u16string_view::npos
            || value.find(placeholderEnd) != std::u16string_view::npos
            || std::all_of(value.begin(), value.end(), isAsciiDigit);
    });
}

void restoreOneByOne(std::u16string_view text, Placeholders const& placeholders, std::u16string& out)
{
    PlaceholderMap map;
    for (std::size_t i = 0; i < placeholders.spanCount(); ++i)
        map.emplace(placeholder(i), std::u16string(placeholders.span(i)));
    for (std::size_t i = 0; i < placeholders.terms.size(); ++i)
        map.emplace(placeholder(placeholders.firstTerm + i), std::u16string(placeholders.terms[i]));
    out = restorePlaceholders(text, map);
}

// All placeholders of one call together, as appendPlaceholder writes them.
std::size_t placeholderLength(Placeholders const& placeholders)
{
    auto lengthOf = [](std::size_t counter) {
        std::size_t digits = 1;
        for (; counter >= 10; counter /= 10)
            ++digits;
        return digits + 2;
    };
    std::size_t length = 0;
    for (std::size_t counter = 0; counter < placeholders.spanCount(); ++counter)
        length += lengthOf(counter);
    for (std::size_t i = 0; i < placeholders.terms.size(); ++i)
        length += lengthOf(placeholders.firstTerm + i);
    return length;
}

std::size_t placeholderUnits(std::size_t counter)
{
    std::size_t digits = 1;
    for (; counter >= 10; counter /= 10)
        ++digits;
    return digits + 2;
}

std::size_t writePlaceholder(char16_t* out, std::size_t counter)
{
    std::size_t length = placeholderUnits(counter);
    out[0] = placeholderStart;
    out[length - 1] = placeholderEnd;
    for (std::size_t i = length - 1; i-- > 1; counter /= 10)
        out[i] = static_cast<char16_t>(u'0' + counter % 10);
    return length;
}

} // namespace

void appendPlaceholder(std::u16string& out, std::size_t counter)
{
    char16_t digits[24];
    std::size_t length = 0;
    do {
        digits[length++] = static_cast<char16_t>(u'0' + counter % 10);
        counter /= 10;
    } while (counter);
    out.push_back(placeholderStart);
    while (length)
        out.push_back(digits[--length]);
    out.push_back(placeholderEnd);
}

namespace {

// Each detector's spans are recorded from its last to its first: turned around, they merge
// with those before in text order, in place of sorting all of them (std::sort of the spans
// was 1 % of uppercase of the 10 MB mixed text, perf, one core).
void mergeInOrder(std::vector<SpanRange>& spans, std::size_t detectorStart)
{
    auto const middle = spans.begin() + static_cast<std::ptrdiff_t>(detectorStart);
    std::reverse(middle, spans.end());
    std::inplace_merge(spans.begin(), middle, spans.end(),
        [](SpanRange const& a, SpanRange const& b) { return a.start < b.start; });
}

std::vector<Match> codeSpansOf(std::u16string& working, SpanTriggers const* triggers, CodeSpanEdges* edges)
{
    CodeSpanScan scan(working, triggers);
    if (!edges)
        return scan.spans(CodeSpanState::closed);
    CodeSpanPassage passage = scan.passage();
    CodeSpanState entering = edges->entering(passage);
    edges->leaving = passage.from(entering);
    edges->continuesOpenSpan = entering == CodeSpanState::openClear && !passage.blanksOpenSpan;
    return scan.spans(entering);
}

} // namespace

std::vector<SpanRange> takeSpans(std::u16string& working, TextProtectionOptions const& options,
    Placeholders& placeholders, CodeSpanEdges* edges)
{
    std::vector<SpanRange> spans;
    std::optional<SpanTriggers> triggers;
    if (SpanTriggers::fits(working))
        triggers.emplace(working);
    bool entered = false;
    for (SpanDetector const& detector : spanDetectors()) {
        if (!(options.*(detector.option)))
            continue;
        std::size_t detectorStart = spans.size();
        if (detector.fastFind == &findCodeSpans) {
            entered = edges != nullptr;
            takeMatches(
                codeSpansOf(working, triggers ? &*triggers : nullptr, edges), working, spans, placeholders);
        } else if (triggers && detector.fastFindTriggered) {
            takeMatches(detector.fastFindTriggered(working, *triggers), working, spans, placeholders);
        } else {
            takeMatches(detector.fastFind(working), working, spans, placeholders);
        }
        mergeInOrder(spans, detectorStart);
    }
    if (edges && !entered) {
        constexpr CodeSpanState closed = CodeSpanState::closed;
        edges->entering(CodeSpanPassage { { closed, closed, closed } });
        edges->leaving = closed;
    }
    return spans;
}

void writeMasked(std::u16string_view working, std::vector<SpanRange> const& spans, std::u16string& out)
{
    out.clear();
    std::size_t spanUnits = 0;
    for (SpanRange const& span : spans)
        spanUnits += span.end - span.start;
    std::size_t length = working.size() - spanUnits + 22 * spans.size();
    reserveWorkingText(out, withHeadroom(length), working.size() - spanUnits + 3 * spans.size());
    std::size_t cursor = 0;
    for (SpanRange const& span : spans) {
        out.append(working.substr(cursor, span.start - cursor));
        appendPlaceholder(out, span.counter);
        cursor = span.end;
    }
    out.append(working.substr(cursor));
}

bool writeMaskedInPlace(std::u16string& working, std::vector<SpanRange> const& spans)
{
    // Left to right, each placeholder must fit before the text still to be read.
    std::size_t written = 0;
    std::size_t cursor = 0;
    for (SpanRange const& span : spans) {
        written += span.start - cursor + placeholderUnits(span.counter);
        if (written > span.end)
            return false;
        cursor = span.end;
    }
    written = 0;
    cursor = 0;
    for (SpanRange const& span : spans) {
        std::copy(working.begin() + static_cast<std::ptrdiff_t>(cursor),
            working.begin() + static_cast<std::ptrdiff_t>(span.start),
            working.begin() + static_cast<std::ptrdiff_t>(written));
        written += span.start - cursor;
        written += writePlaceholder(working.data() + written, span.counter);
        cursor = span.end;
    }
    std::copy(working.begin() + static_cast<std::ptrdiff_t>(cursor), working.end(),
        working.begin() + static_cast<std::ptrdiff_t>(written));
    working.resize(written + working.size() - cursor);
    return true;
}

bool restoresInOnePass(Placeholders const& placeholders)
{
    return !valuesMayFormPlaceholders(placeholders);
}

void appendRestored(std::u16string_view text, Placeholders const& placeholders, std::u16string& out)
{
    std::size_t cursor = 0;
    static constexpr UnitSet<1> starts(u"\uE000");
    for (std::size_t start = findFirstOf(text, 0, starts); start < text.size();
         start = findFirstOf(text, start + 1, starts)) {
        if (start < cursor)
            continue;
        auto found = placeholderAt(text, start);
        if (!found)
            continue;
        auto value = valueOf(placeholders, found->first);
        if (!value)
            continue;
        out.append(text.substr(cursor, start - cursor));
        out.append(*value);
        cursor = start + found->second;
    }
    out.append(text.substr(cursor));
}

void restore(std::u16string_view text, Placeholders const& placeholders, std::u16string& out)
{
    out.clear();
    if (placeholders.spanCount() == 0 && placeholders.terms.empty()) {
        out.assign(text);
        return;
    }
    if (!restoresInOnePass(placeholders)) {
        restoreOneByOne(text, placeholders, out);
        return;
    }
    // At most every value comes back once: reserving for that keeps the buffer from moving
    // (and for a moment doubling) while it fills; pages never written cost nothing.
    std::size_t valueLength = placeholders.spanText.size();
    for (auto value : placeholders.terms)
        valueLength += value.size();
    // What the text comes to when every placeholder is in it (at most that many are).
    std::size_t allPlaceholders = std::min(placeholderLength(placeholders), text.size());
    reserveWorkingText(out, text.size() + valueLength, text.size() - allPlaceholders + valueLength);
    appendRestored(text, placeholders, out);
}

} // namespace wordloom::fast
