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

struct SpanDetector {
    char const* name;
    bool TextProtectionOptions::*option;
    // An ICU pattern and its flags: the definition.
    std::u16string_view pattern;
    uint32_t flags;
    // A hand-written scanner that finds exactly the pattern's matches.
    std::vector<MatchRange> (*fastFind)(std::u16string_view text);
};

// In the order they run: a later detector never takes text an earlier one has masked.
std::span<SpanDetector const> spanDetectors();

} // namespace wordloom
