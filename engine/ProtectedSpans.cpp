// SPDX-License-Identifier: MIT
#include "engine/ProtectedSpans.h"

#include "engine/CharacterClasses.h"
#include "engine/RegexMatches.h"
#include "engine/SpanDetectors.h"
#include "engine/fast/FastTerms.h"
#include "text/IcuText.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <optional>

namespace wordloom {

namespace {

using fast::isWordEdgeUnit;

// Swaps protected parts of a text for numbered keys and later puts them back. Span masking runs
// the enabled detectors in turn, each over the text as masked so far, and replaces matches from
// last to first so that the offsets still to be used stay true. Term masking cuts the text into
// plain and protected segments, with longer terms tried first at each position, and turns the
// protected ones into keys. Both return the new text with a map from key to replacement, which
// restorePlaceholders needs. Term numbering starts where the caller says, so its keys can stay
// apart from those of an earlier pass.
void maskMatches(SpanDetector const& detector, MaskedText& masked, std::size_t& counter)
{
    std::optional<std::vector<MatchRange>> matches
        = findAllMatches(detector.pattern, masked.text, detector.flags);
    if (!matches)
        return;
    for (auto match = matches->rbegin(); match != matches->rend(); ++match) {
        if (!isOnCharacterBoundaries(masked.text, *match))
            continue;
        std::u16string matched = masked.text.substr(match->start, match->length());
        // A match that contains an earlier detector's key is left alone, so no stored original
        // holds another key and restoring does not depend on the order of the keys.
        if (matched.find(placeholderStart) != std::u16string::npos)
            continue;
        // Numbers are used up only by accepted matches and run from the end of the text: of two
        // matches in a first pass, the later one gets 0 and the earlier one 1.
        std::u16string key = placeholder(counter++);
        masked.text.replace(match->start, match->length(), key);
        masked.placeholders.emplace(std::move(key), std::move(matched));
    }
}

// Builds the result in one pass from left to right, so inserted text is not searched again for the
// same key.
void replaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    if (from.empty())
        return;
    std::u16string result;
    std::size_t cursor = 0;
    for (std::size_t found = text.find(from); found != std::u16string::npos;
         found = text.find(from, cursor)) {
        result.append(text, cursor, found - cursor);
        result.append(to);
        cursor = found + from.size();
    }
    // The search text is not empty, so any match moves the cursor past 0. A cursor still at 0
    // means that nothing was found and the text can stay as it is.
    if (cursor == 0)
        return;
    result.append(text, cursor);
    text = std::move(result);
}

std::u16string caseFolded(std::u16string_view text)
{
    auto folded = icutext::copyOf(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return icutext::toU16(folded);
}

// Where a case-insensitive occurrence of the folded term starting exactly at `start`
// ends, if there is one. Folding one scalar at a time keeps the occurrence on scalar
// boundaries while its length may differ from the term's ('ß' against "ss").
std::optional<std::size_t> foldedOccurrenceEnd(
    std::u16string_view text, std::size_t start, std::u16string_view foldedTerm)
{
    std::size_t matched = 0;
    std::size_t position = start;
    while (matched < foldedTerm.size() && position < text.size()) {
        std::size_t scalarStart = position;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), position, text.size(), scalar);
        char16_t folded[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strFoldCase(folded, 8, text.data() + scalarStart,
            static_cast<int32_t>(position - scalarStart), U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        auto size = static_cast<std::size_t>(length);
        // A scalar has to fit whole into what is left of the term. 'ß' folds to two units, so it
        // completes "ss" while advancing one unit in the text, but it cannot match the term "s".
        if (matched + size > foldedTerm.size() || foldedTerm.compare(matched, size, folded, size) != 0)
            return std::nullopt;
        matched += size;
    }
    // The text ran out before the term did.
    if (matched != foldedTerm.size())
        return std::nullopt;
    return position;
}

// The spelling is a view into the caller's list, so that list has to outlive the sorted terms. The
// folded form is used for matching and the character count only for ordering.
struct SortedTerm {
    std::u16string_view spelling;
    std::u16string folded;
    std::size_t characterCount { 0 };
};

// Longest first so 'App Store' wins over 'App' at the same place; ties keep list order.
std::vector<SortedTerm> termsLongestFirst(std::vector<std::u16string> const& terms)
{
    std::vector<SortedTerm> sorted;
    for (auto const& term : terms) {
        if (!term.empty())
            sorted.push_back({ term, caseFolded(term), characterCount(term) });
    }
    std::stable_sort(sorted.begin(), sorted.end(),
        [](SortedTerm const& a, SortedTerm const& b) { return a.characterCount > b.characterCount; });
    return sorted;
}

// An occurrence has to stand free on both sides, where the start and the end of the text count as
// edges. The end comes from the text and can differ from the position plus the length of the term.
std::optional<std::size_t> termOccurrenceEnd(
    std::u16string_view text, std::size_t position, SortedTerm const& term)
{
    if (term.folded.empty())
        return std::nullopt;
    if (position > 0 && !isWordEdgeUnit(text[position - 1]))
        return std::nullopt;
    std::optional<std::size_t> end = foldedOccurrenceEnd(text, position, term.folded);
    if (!end || (*end < text.size() && !isWordEdgeUnit(text[*end])))
        return std::nullopt;
    return end;
}

} // namespace

// Counter 12 becomes the start mark, '1', '2' and the end mark. The marks on both sides keep key 1
// from being found inside key 12.
std::u16string placeholder(std::size_t counter)
{
    std::u16string result(1, placeholderStart);
    for (char digit : std::to_string(counter))
        result.push_back(static_cast<char16_t>(digit));
    result.push_back(placeholderEnd);
    return result;
}

MaskedText maskProtectedSpans(std::u16string_view text, TextProtectionOptions const& options)
{
    MaskedText masked { std::u16string(text), {} };
    // Shared by all detectors so that keys do not repeat within a call. Every call starts again at
    // 0.
    std::size_t counter = 0;
    for (SpanDetector const& detector : spanDetectors()) {
        // Each detector holds a pointer to the option member that switches it on, so this loop
        // needs no knowledge of single options.
        if (options.*(detector.option))
            maskMatches(detector, masked, counter);
    }
    return masked;
}

std::u16string restorePlaceholders(std::u16string_view text, PlaceholderMap const& placeholders)
{
    std::u16string restored(text);
    if (placeholders.empty())
        return restored;
    // Pointers into the map are enough, as the map does not change here. A key that the text no
    // longer contains simply replaces nothing.
    std::vector<PlaceholderMap::value_type const*> longestFirst;
    for (auto const& entry : placeholders)
        longestFirst.push_back(&entry);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
        [](auto const* a, auto const* b) { return characterCount(a->first) > characterCount(b->first); });
    for (auto const* entry : longestFirst)
        replaceAll(restored, entry->first, entry->second);
    return restored;
}

std::vector<TextTransformer::Segment> segmentsByProtectedTerms(
    std::u16string_view text, std::vector<std::u16string> const& terms)
{
    using Segment = TextTransformer::Segment;
    // Gives one plain segment even for an empty text, so the result is never empty.
    if (text.empty() || terms.empty())
        return { Segment::plain(std::u16string(text)) };
    std::vector<SortedTerm> sorted = termsLongestFirst(terms);
    std::vector<Segment> segments;
    std::size_t position = 0;
    // Start of the plain text not yet emitted. It stays behind while position moves on, and the
    // gap between them becomes a plain segment when a term matches.
    std::size_t pending = 0;
    while (position < text.size()) {
        bool matched = false;
        for (SortedTerm const& term : sorted) {
            std::optional<std::size_t> end = termOccurrenceEnd(text, position, term);
            if (!end)
                continue;
            if (pending < position)
                segments.push_back(Segment::plain(std::u16string(text.substr(pending, position - pending))));
            // Takes the spelling from the list, not from the text: with the term "US", a matched
            // "us" comes out as "US".
            segments.push_back(Segment::protectedTerm(std::u16string(term.spelling)));
            position = pending = *end;
            // Returning here avoids an empty plain segment after a term that ends the text. It
            // also means that the final push below has at least one unit left to take.
            if (*end == text.size())
                return segments;
            matched = true;
            break;
        }
        if (!matched)
            ++position;
    }
    segments.push_back(Segment::plain(std::u16string(text.substr(pending))));
    return segments;
}

// The map holds the listed spelling of each term, so restoring also corrects its case. An
// occurrence gets its own key even if the same term came before.
MaskedText maskProtectedTerms(
    std::u16string_view text, std::vector<std::u16string> const& terms, std::size_t firstCounter)
{
    if (text.empty() || terms.empty())
        return { std::u16string(text), {} };
    MaskedText masked;
    std::size_t counter = firstCounter;
    for (auto& segment : segmentsByProtectedTerms(text, terms)) {
        if (segment.kind == TextTransformer::Segment::Kind::plain) {
            masked.text += segment.text;
            continue;
        }
        std::u16string key = placeholder(counter++);
        masked.text += key;
        masked.placeholders.emplace(std::move(key), std::move(segment.text));
    }
    return masked;
}

} // namespace wordloom
