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

bool isAllCapsProse(std::u16string_view text);
std::u16string capitalizeShoutedWords(std::u16string_view text);
std::u16string lowercaseMinorWords(std::u16string_view text);
std::u16string lowercaseShoutedWords(std::u16string_view text);
std::u16string sentenceCased(std::u16string_view text);

} // namespace wordloom::fast
