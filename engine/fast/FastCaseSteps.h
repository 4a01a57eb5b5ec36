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
bool isAllCapsProse(std::u16string_view text);
void capitalizeShoutedWords(std::u16string_view text, std::u16string& out);
void lowercaseMinorWords(std::u16string_view text, std::u16string& out);
void lowercaseShoutedWords(std::u16string_view text, std::u16string& out);
void sentenceCased(std::u16string_view text, std::u16string& out);

} // namespace wordloom::fast
