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

void appendPlaceholder(std::u16string& out, std::size_t counter);

// maskProtectedSpans into `out` (`scratch` is working room): detector by detector, matches
// replaced from the last to the first.
Placeholders maskSpans(std::u16string_view text, TextProtectionOptions const& options, std::u16string& out,
    std::u16string& scratch);

// restorePlaceholders into `out`, in one pass where that gives the same text as replacing
// placeholder after placeholder.
void restore(std::u16string_view text, Placeholders const& placeholders, std::u16string& out);

} // namespace wordloom::fast
