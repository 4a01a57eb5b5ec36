// SPDX-License-Identifier: MIT
#include "engine/fast/FastSpans.h"

#include "engine/ProtectedSpans.h"
#include "engine/fast/FastPatterns.h"
#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <optional>

namespace wordloom::fast {

namespace {

using Finder = std::vector<Match> (*)(std::u16string_view);

struct Detector {
    bool TextProtectionOptions::*option;
    Finder find;
};

constexpr Detector detectors[] = {
    { &TextProtectionOptions::preserveURLs, findUrls },
    { &TextProtectionOptions::preserveEmails, findEmails },
    { &TextProtectionOptions::preserveFilePaths, findFilePaths },
    { &TextProtectionOptions::preserveHashtagsAndMentions, findHashtagsAndMentions },
    { &TextProtectionOptions::preserveCodeLikeTokens, findCodeSpans },
};

// Whether a placeholder (which starts with U+E000, a character of no special break class)
// placed at `offset` would begin a new character: only a Prepend scalar holds on to it.
bool placeholderWouldStartCharacter(std::u16string_view text, std::size_t offset)
{
    UChar32 previous = 0;
    std::size_t cursor = offset;
    U16_PREV(text.data(), 0, cursor, previous);
    return u_getIntPropertyValue(previous, UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_PREPEND;
}

bool containsPlaceholderStart(std::u16string_view text)
{
    return text.find(placeholderStart) != std::u16string_view::npos;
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

void maskDetector(Detector const& detector, std::u16string& working, std::u16string& scratch,
    std::vector<std::u16string>& values)
{
    std::vector<Match> matches = detector.find(working);
    if (matches.empty())
        return;
    std::vector<bool> taken = takenMatches(working, matches);
    std::size_t count = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), true));
    if (count == 0)
        return;
    // The last match taken gets the first counter.
    std::size_t counter = values.size() + count;
    values.resize(values.size() + count);
    // The two buffers take turns, so each detector writes into memory already mapped.
    std::u16string& masked = scratch;
    masked.clear();
    masked.reserve(working.size() + count * 8);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (!taken[i])
            continue;
        Match match = matches[i];
        masked.append(working, cursor, match.start - cursor);
        --counter;
        appendPlaceholder(masked, counter);
        values[counter] = working.substr(match.start, match.end - match.start);
        cursor = match.end;
    }
    masked.append(working, cursor);
    working.swap(masked);
}

std::optional<std::u16string_view> valueOf(Placeholders const& placeholders, std::size_t counter)
{
    if (counter < placeholders.spans.size())
        return placeholders.spans[counter];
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

std::u16string restoreOneByOne(std::u16string_view text, Placeholders const& placeholders)
{
    PlaceholderMap map;
    for (std::size_t i = 0; i < placeholders.spans.size(); ++i)
        map.emplace(placeholder(i), placeholders.spans[i]);
    for (std::size_t i = 0; i < placeholders.terms.size(); ++i)
        map.emplace(placeholder(placeholders.firstTerm + i), std::u16string(placeholders.terms[i]));
    return restorePlaceholders(text, map);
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

SpanMask maskSpans(std::u16string_view text, TextProtectionOptions const& options)
{
    SpanMask mask { std::u16string(text), {} };
    std::u16string scratch;
    for (Detector const& detector : detectors) {
        if (options.*(detector.option))
            maskDetector(detector, mask.text, scratch, mask.placeholders.spans);
    }
    return mask;
}

std::u16string restore(std::u16string_view text, Placeholders const& placeholders)
{
    if (placeholders.spans.empty() && placeholders.terms.empty())
        return std::u16string(text);
    if (valuesMayFormPlaceholders(placeholders))
        return restoreOneByOne(text, placeholders);
    std::u16string restored;
    restored.reserve(text.size());
    std::size_t cursor = 0;
    for (std::size_t start = text.find(placeholderStart); start != std::u16string_view::npos;
         start = text.find(placeholderStart, start + 1)) {
        if (start < cursor)
            continue;
        auto found = placeholderAt(text, start);
        if (!found)
            continue;
        auto value = valueOf(placeholders, found->first);
        if (!value)
            continue;
        restored.append(text.substr(cursor, start - cursor));
        restored.append(*value);
        cursor = start + found->second;
    }
    restored.append(text.substr(cursor));
    return restored;
}

} // namespace wordloom::fast
