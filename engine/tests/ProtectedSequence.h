// SPDX-License-Identifier: MIT
#pragma once

// What the transforms must leave as written, worked out from the masking and the term
// segmentation on their own: shared by the property tests and the fuzzer.

#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextTransformer.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordloom::testing {

// Title Case looks for terms line by line, so a term holding a line feed never matches there.
inline std::vector<TextTransformer::Segment> segmentsOfEachLine(
    std::u16string_view text, std::vector<std::u16string> const& terms)
{
    std::vector<TextTransformer::Segment> segments;
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    auto addLine = [&](std::u16string_view line) {
        auto lineSegments = segmentsByProtectedTerms(line, terms);
        segments.insert(segments.end(), lineSegments.begin(), lineSegments.end());
    };
    for (std::u16string_view character : characters(text)) {
        offset += character.size();
        if (isLineFeed(character)) {
            addLine(text.substr(lineStart, offset - 1 - lineStart));
            lineStart = offset;
        }
    }
    addLine(text.substr(lineStart));
    return segments;
}

// Span values and term spellings in the order the output must hold them, unchanged.
inline std::vector<std::u16string> protectedSequence(
    std::u16string_view text, TextTransformer const& transformer, TextTransformKind kind)
{
    bool smart = kind == TextTransformKind::smartCase;
    MaskedText masked
        = maskProtectedSpans(text, smart ? transformer.protectionOptions : transformer.spanOptions());
    std::vector<TextTransformer::Segment> segments;
    if (smart && !transformer.protectionOptions.preserveProtectedTerms)
        segments.push_back(TextTransformer::Segment::plain(masked.text));
    else if (kind == TextTransformKind::titleCase)
        segments = segmentsOfEachLine(masked.text, transformer.protectedTerms);
    else
        segments = segmentsByProtectedTerms(masked.text, transformer.protectedTerms);
    std::vector<std::u16string> sequence;
    for (auto const& segment : segments) {
        if (segment.kind == TextTransformer::Segment::Kind::protected_) {
            sequence.push_back(segment.text);
            continue;
        }
        for (std::size_t start = segment.text.find(placeholderStart); start != std::u16string::npos;
             start = segment.text.find(placeholderStart, start + 1)) {
            std::size_t end = segment.text.find(placeholderEnd, start);
            if (end == std::u16string::npos)
                break;
            auto found = masked.placeholders.find(segment.text.substr(start, end + 1 - start));
            if (found != masked.placeholders.end())
                sequence.push_back(found->second);
        }
    }
    return sequence;
}

} // namespace wordloom::testing
