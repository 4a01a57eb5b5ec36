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
    // All span texts in counter order, one after the other: one allocation instead of one
    // per span.
    std::u16string spanText;
    std::vector<std::size_t> spanEnds;
    std::size_t spanCount() const { return spanEnds.size(); }
    std::u16string_view span(std::size_t counter) const
    {
        std::size_t start = counter ? spanEnds[counter - 1] : 0;
        return std::u16string_view(spanText).substr(start, spanEnds[counter] - start);
    }
    std::size_t firstTerm { 0 };
    std::vector<std::u16string_view> terms;
};

void appendPlaceholder(std::u16string& out, std::size_t counter);

// maskProtectedSpans into `out` (`scratch` is working room): detector by detector, matches
// replaced from the last to the first.
Placeholders maskSpans(std::u16string_view text, TextProtectionOptions const& options, std::u16string& out,
    std::u16string& scratch);

// restorePlaceholders into `out`, in one pass where that gives the same text as replacing
// placeholder after placeholder.
void restore(std::u16string_view text, Placeholders const& placeholders, std::u16string& out);

} // namespace wordloom::fast
