// SPDX-License-Identifier: MIT
#include "engine/SpanDetectors.h"

#include "engine/fast/FastPatterns.h"

#include <unicode/uregex.h>

namespace wordloom {

namespace {

// Row order is running order: links come before e-mail addresses, so an address inside a link is
// already masked when its own detector runs. The e-mail pattern lists only capitals and depends on
// its case-insensitive flag. Where both scanner columns name the same function, the member's type
// picks the overload.
constexpr SpanDetector detectors[] = {
    { "urls", &TextProtectionOptions::preserveURLs, uR"((?i)\b(?:https?://|www\.)[^\s<>'\"]+)", 0,
        fast::findUrls, fast::findUrls },
    { "emails", &TextProtectionOptions::preserveEmails, uR"([A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,})",
        UREGEX_CASE_INSENSITIVE, fast::findEmails, fast::findEmails },
    { "paths", &TextProtectionOptions::preserveFilePaths,
        uR"((?:/(?:Users|home|var|tmp|private|Applications|Library|System|Volumes)(?:/[^\s]*)?|~(?:/[^\s]*)?|[A-Za-z]:\\[^\s]*))",
        0, fast::findFilePaths, fast::findFilePaths },
    { "tags", &TextProtectionOptions::preserveHashtagsAndMentions, uR"([@#][\p{L}\p{N}_]+)", 0,
        fast::findHashtagsAndMentions, fast::findHashtagsAndMentions },
    { "code", &TextProtectionOptions::preserveCodeLikeTokens, u"`[^`]+`", 0, fast::findCodeSpans, nullptr },
};

} // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<SpanDetector const> spanDetectors()
{
    return detectors;
}

} // namespace wordloom
