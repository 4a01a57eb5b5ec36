// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

inline constexpr char16_t placeholderStart = u'\uE000';
inline constexpr char16_t placeholderEnd = u'\uE001';
inline constexpr std::size_t firstTermPlaceholder = 10000;

// U+E000, the decimal counter, U+E001: no letters and no whitespace, so no transform changes it.
std::u16string placeholder(std::size_t counter);

// Placeholder -> the text it stands for.
using PlaceholderMap = std::map<std::u16string, std::u16string>;

struct MaskedText {
    std::u16string text;
    PlaceholderMap placeholders;
};

// Links, e-mail addresses, paths, #tags/@names and `code` replaced by placeholders numbered
// from 0, each detector in turn and each from the end of the text; terms are not handled here.
MaskedText maskProtectedSpans(std::u16string_view text, TextProtectionOptions const& options);

// Every occurrence of every placeholder replaced by its text, longest placeholders first.
std::u16string restorePlaceholders(std::u16string_view text, PlaceholderMap const& placeholders);

// The text cut at whole-word, case-insensitive occurrences of the terms (longest term first);
// protected segments carry the term as the list spells it.
std::vector<TextTransformer::Segment> segmentsByProtectedTerms(
    std::u16string_view text, std::vector<std::u16string> const& terms);

// Like segmentation, but each term occurrence becomes a placeholder numbered from 10000. A
// caller that already holds span placeholders numbered that high passes a later start, so
// the two maps never share a placeholder.
MaskedText maskProtectedTerms(std::u16string_view text, std::vector<std::u16string> const& terms,
    std::size_t firstCounter = firstTermPlaceholder);

} // namespace wordloom
