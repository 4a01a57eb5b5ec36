// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// Sentence starts and list items capitalised; shouted text repaired when the options ask.
std::u16string smartCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const& options);

// The steps, applied to text whose protected parts are already placeholders.
bool isAllCapsProse(std::u16string_view text); // at least 4 letters, 85% of them capitals
std::u16string capitalizeShoutedWords(std::u16string_view text);
std::u16string lowercaseMinorWords(std::u16string_view text);
std::u16string lowercaseShoutedWords(std::u16string_view text);
std::u16string sentenceCased(std::u16string_view text);

} // namespace wordloom
