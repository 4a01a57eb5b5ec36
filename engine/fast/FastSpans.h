// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom::fast {

// What each placeholder of one call stands for: span placeholders are numbered 0, 1, ...
// and term placeholders from `firstTerm` on, as in engine/ProtectedSpans.h.
struct Placeholders {
    std::vector<std::u16string> spans;
    std::size_t firstTerm { 0 };
    std::vector<std::u16string_view> terms;
};

struct SpanMask {
    std::u16string text;
    Placeholders placeholders;
};

void appendPlaceholder(std::u16string& out, std::size_t counter);

// maskProtectedSpans: detector by detector, matches replaced from the last to the first.
SpanMask maskSpans(std::u16string_view text, TextProtectionOptions const& options);

// restorePlaceholders, in one pass where that gives the same text as replacing placeholder
// after placeholder.
std::u16string restore(std::u16string_view text, Placeholders const& placeholders);

} // namespace wordloom::fast
