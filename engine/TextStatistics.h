// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wordloom {

// Lines, words and characters (grapheme clusters) of a text, line breaks of any kind
// counted as one line feed.
struct TextStatistics {
    std::size_t lines { 1 };
    std::size_t words { 0 };
    std::size_t characters { 0 };

    TextStatistics() = default;
    TextStatistics(std::size_t lineCount, std::size_t wordCount, std::size_t characterCount)
        : lines(lineCount)
        , words(wordCount)
        , characters(characterCount)
    {
    }
    explicit TextStatistics(std::u16string_view text);

    // "1 lines · 1 words · 5 characters": plural nouns whatever the count.
    std::u16string summary() const;

    bool operator==(TextStatistics const&) const = default;
};

} // namespace wordloom
