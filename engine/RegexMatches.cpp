// SPDX-License-Identifier: MIT
#include "engine/RegexMatches.h"

#include "engine/CharacterClasses.h"
#include "text/IcuText.h"

#include <unicode/regex.h>

#include <memory>

namespace wordloom {

// Compiles an ICU pattern, walks the text with one matcher and collects the matches as code unit
// ranges, so callers can edit their own copy by offset. A failure to compile or to make the
// matcher gives nothing; an error during the walk ends it and keeps the ranges found so far.
// isOnCharacterBoundaries then lets callers skip a range that would cut a character.
std::optional<std::vector<MatchRange>> findAllMatches(
    std::u16string_view pattern, std::u16string_view text, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icutext::copyOf(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    // The matcher keeps a reference to its input, so this must be a named local that outlives it.
    icu::UnicodeString input = icutext::aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return std::nullopt;
    std::vector<MatchRange> matches;
    while (matcher->find(status) && U_SUCCESS(status)) {
        int32_t start = matcher->start(status);
        int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        matches.push_back({ static_cast<std::size_t>(start), static_cast<std::size_t>(end) });
    }
    return matches;
}

bool isOnCharacterBoundaries(std::u16string_view text, MatchRange range)
{
    return range.start <= range.end && range.end <= text.size() && isCharacterBoundary(text, range.start)
        && isCharacterBoundary(text, range.end);
}

} // namespace wordloom
