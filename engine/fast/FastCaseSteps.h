// SPDX-License-Identifier: MIT
#pragma once

// The word-level steps of the transforms, each giving what its counterpart in
// engine/SmartCase.h, engine/TitleCase.h or TextTransformer gives.

#include "engine/fast/FastTerms.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace wordloom::fast {

void appendCapitalizedWords(std::u16string& out, std::u16string_view segment);
void appendTitleCased(std::u16string& out, std::u16string_view text, TermMatcher const& terms);

// Each step writes its result into `out`, which it clears first.
// Letters and the capitals among them, each counted once per character: the counts of texts
// cut where no character spans the cut add up to those of the whole.
struct CaseLetterCounts {
    std::size_t letters { 0 };
    std::size_t capitals { 0 };
};
CaseLetterCounts caseLetterCounts(std::u16string_view text);
// Whether a text that starts with `counts` and goes on for at most `unitsLeft` more units
// could still be shouted prose.
bool mayBeAllCapsProse(CaseLetterCounts counts, std::size_t unitsLeft);
bool isAllCapsProse(CaseLetterCounts counts);
bool isAllCapsProse(std::u16string_view text);
void capitalizeShoutedWords(std::u16string_view text, std::u16string& out);
void lowercaseMinorWords(std::u16string_view text, std::u16string& out);
void lowercaseShoutedWords(std::u16string_view text, std::u16string& out);
void sentenceCased(std::u16string_view text, std::u16string& out);

} // namespace wordloom::fast
