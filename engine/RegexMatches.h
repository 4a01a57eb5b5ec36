// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wordloom {

// A match as a half-open range of UTF-16 code units.
struct MatchRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::size_t length() const { return end - start; }
    bool operator==(MatchRange const&) const = default;
};

// Every match of an ICU pattern over the whole text, compiled afresh on each call; nothing
// when the pattern cannot be built (the caller then leaves its step out).
std::optional<std::vector<MatchRange>> findAllMatches(
    std::u16string_view pattern, std::u16string_view text, uint32_t flags = 0);

// Whether both ends of the range fall between characters of the text.
bool isOnCharacterBoundaries(std::u16string_view text, MatchRange range);

} // namespace wordloom
