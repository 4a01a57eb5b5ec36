// SPDX-License-Identifier: MIT
// Input layout: byte 0 picks the kind, byte 1 the seven protection options, then UTF-16
// little-endian code units; U+0000 separates terms from each other and the last piece is the
// text. Any code unit is allowed, lone surrogates included.
#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextStatistics.h"
#include "engine/TextTransformer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace wordloom;
TextProtectionOptions optionsFrom(uint8_t bits)
{
    auto bit = [bits](int index) { return (bits >> index & 1) != 0; };
    return { bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6) };
}

std::vector<std::u16string> piecesFrom(const uint8_t* data, std::size_t size)
{
    std::vector<std::u16string> pieces(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0)
            pieces.emplace_back();
        else
            pieces.back().push_back(unit);
    }
    return pieces;
}

bool hasPlaceholderStart(std::u16string const& text)
{
    return text.find(placeholderStart) != std::u16string::npos;
}

bool mayMatchInsidePlaceholder(std::u16string const& term)
{
    return std::any_of(term.begin(), term.end(), [](char16_t unit) {
        return (unit >= u'0' && unit <= u'9') || unit == placeholderStart || unit == placeholderEnd;
    });
}

// The masking's and the term search's own account of what an arbitrary text keeps: no oracle
// for the detectors (engine/tests/ProtectedSequence.h knows what it wrote for that), but it
// catches a transform that loses or reorders what the masking took.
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

bool holdsInOrder(std::u16string const& output, std::vector<std::u16string> const& sequence)
{
    std::size_t cursor = 0;
    for (auto const& expected : sequence) {
        std::size_t found = output.find(expected, cursor);
        if (found == std::u16string::npos)
            return false;
        cursor = found + expected.size();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    auto kind = allTextTransformKinds[data[0] % allTextTransformKinds.size()];
    TextProtectionOptions options = optionsFrom(data[1]);
    std::vector<std::u16string> pieces = piecesFrom(data + 2, size - 2);
    std::u16string text = std::move(pieces.back());
    pieces.pop_back();

    TextTransformer transformer { pieces, options };
    std::u16string output = transformer.transform(text, kind);
    if (text.empty() && !output.empty())
        std::abort();

    // Text that holds no placeholder mark of its own must come back whole after masking, and
    // its protected parts must come out of the transform as written and in order. A term made
    // of digits may match inside a placeholder; the output is still right, but a placeholder cut
    // into segments no longer names its span in the sequence, so such term lists are left out.
    bool termsReachIntoPlaceholders = false;
    for (auto const& term : pieces)
        termsReachIntoPlaceholders = termsReachIntoPlaceholders || mayMatchInsidePlaceholder(term);
    if (!hasPlaceholderStart(text)) {
        MaskedText masked = maskProtectedSpans(text, options);
        if (restorePlaceholders(masked.text, masked.placeholders) != text)
            std::abort();
        if (!termsReachIntoPlaceholders && !holdsInOrder(output, protectedSequence(text, transformer, kind)))
            std::abort();
    }
    TextStatistics statistics(text);
    if (statistics.characters > text.size() || statistics.lines == 0)
        std::abort();
    return 0;
}
