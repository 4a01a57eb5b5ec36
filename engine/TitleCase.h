// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace wordloom {

// The 23 lowercase small words, built once per process.
std::unordered_set<std::u16string> const& smallWords();
bool isSmallWord(std::u16string_view lowercaseWord);

// Title Case of an already masked text, line by line; the options are not consulted.
std::u16string titleCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const& options);

std::u16string titleCasedLine(std::u16string_view line, std::vector<std::u16string> const& terms);
std::u16string titleCasedSegment(
    std::u16string_view segment, std::size_t firstWordIndex, std::size_t lineWordCount);

} // namespace wordloom
