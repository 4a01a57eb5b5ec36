// SPDX-License-Identifier: MIT
#pragma once

// The detectors of the spans the transforms leave as written, declared once for the ICU
// path, the fast path and the tests that hold the two to the same matches.

#include "engine/RegexMatches.h"
#include "engine/TextTransformer.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace wordloom {

namespace fast {
class SpanTriggers;
}

struct SpanDetector {
    char const* name;
    bool TextProtectionOptions::*option;
    // An ICU pattern and its flags: the definition.
    std::u16string_view pattern;
    uint32_t flags;
    // A hand-written scanner that finds exactly the pattern's matches.
    std::vector<MatchRange> (*fastFind)(std::u16string_view text);
    // The same, looking only at the places where a span may start, found beforehand for all
    // the detectors (none for the code spans, which a part of a text scans its own way).
    std::vector<MatchRange> (*fastFindTriggered)(
        std::u16string_view text, fast::SpanTriggers const& triggers);
};

// In the order they run: a later detector never takes text an earlier one has masked.
std::span<SpanDetector const> spanDetectors();

} // namespace wordloom
