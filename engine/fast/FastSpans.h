// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"
#include "engine/fast/FastPatterns.h"

#include <cstddef>
#include <functional>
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

// A span the reference masks: where it lies in the text and the counter of its placeholder.
struct SpanRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::size_t counter { 0 };
};

// How a part of a longer text meets the code spans of the text around it.
struct CodeSpanEdges {
    // Called once, just before the code detector would run (with all states closed when it
    // does not), with what the part does to each state: answers the state the part is entered
    // in, which may mean waiting for the parts before it.
    std::function<CodeSpanState(CodeSpanPassage const&)> entering;
    // The state at the part's end.
    CodeSpanState leaving { CodeSpanState::closed };
    // Whether a span open at the start that could be taken runs on into the part unblanked:
    // then it may still be taken, and the part's own result does not hold.
    bool continuesOpenSpan { false };
};

// The spans maskProtectedSpans takes, in text order, their texts stored in `placeholders`.
// Each span taken is overwritten in `working` (the text on the way in) by units that no
// detector tells from a placeholder, so the text between the spans stays as it was. With
// `edges`, the text is a part of a longer one, entered in the code span state it answers.
std::vector<SpanRange> takeSpans(std::u16string& working, TextProtectionOptions const& options,
    Placeholders& placeholders, CodeSpanEdges* edges = nullptr);

// The masked text of a text whose spans takeSpans took: each span becomes its placeholder.
void writeMasked(std::u16string_view working, std::vector<SpanRange> const& spans, std::u16string& out);

// writeMasked into the working text itself, when every placeholder fits where the text before
// it has been read; false (and the text untouched) otherwise.
bool writeMaskedInPlace(std::u16string& working, std::vector<SpanRange> const& spans);

// restorePlaceholders into `out`, in one pass where that gives the same text as replacing
// placeholder after placeholder.
void restore(std::u16string_view text, Placeholders const& placeholders, std::u16string& out);

// Whether no value can make a placeholder out of its neighbours: then restoring is local, and
// a text may be restored piece by piece (cut anywhere outside a placeholder) with appendRestored.
bool restoresInOnePass(Placeholders const& placeholders);
void appendRestored(std::u16string_view text, Placeholders const& placeholders, std::u16string& out);

} // namespace wordloom::fast
