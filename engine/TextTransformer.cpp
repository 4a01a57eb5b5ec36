// SPDX-License-Identifier: MIT
#include "engine/TextTransformer.h"

#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/SmartCase.h"
#include "engine/TitleCase.h"
#include "engine/fast/FastTransform.h"

namespace wordloom {

namespace {

// Indexed by the enum's numeric value, so the entries must stay in the order of
// `TextTransformKind`: `titleCase` is 1 and yields "Title Case". A missing entry would still
// compile and leave an empty name.
constexpr std::array<std::u16string_view, allTextTransformKinds.size()> rawValues {
    u"Smart Case",
    u"Title Case",
    u"UPPERCASE",
    u"lowercase",
    u"Capitalize Words",
};

// Each plain segment is transformed on its own and rejoined in order. With the term "iOS",
// uppercasing "my ios app" gives "MY ", "iOS" and " APP", so "MY iOS APP". Span placeholders
// travel inside plain segments and survive because they contain no letters.
template<typename SegmentTransform>
std::u16string transformPlainSegments(std::u16string_view masked, std::vector<std::u16string> const& terms,
    SegmentTransform const& transformSegment)
{
    std::u16string result;
    for (auto const& segment : segmentsByProtectedTerms(masked, terms)) {
        if (segment.kind == TextTransformer::Segment::Kind::plain)
            result += transformSegment(segment.text);
        else
            result += segment.text;
    }
    return result;
}

} // namespace

std::u16string_view rawValue(TextTransformKind kind)
{
    return rawValues[static_cast<std::size_t>(kind)];
}

std::optional<TextTransformKind> textTransformKindFromRawValue(std::u16string_view raw)
{
    for (TextTransformKind kind : allTextTransformKinds) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

TextProtectionOptions TextTransformer::spanOptions() const
{
    TextProtectionOptions options = protectionOptions;
    options.preserveProtectedTerms = false;
    return options;
}

std::u16string TextTransformer::transform(std::u16string_view text, TextTransformKind kind) const
{
    return fast::transformed(text, kind, protectedTerms, protectionOptions);
}

bool TextTransformer::transformInPieces(std::u16string&& text, TextTransformKind kind,
    std::function<bool(std::u16string_view piece)> const& sink) const
{
    return fast::transformInPieces(std::move(text), kind, protectedTerms, protectionOptions, sink);
}

bool TextTransformer::transformUtf8ToUtf8InPieces(std::string_view utf8, TextTransformKind kind,
    std::function<bool(std::string_view piece)> const& sink,
    std::function<void(std::size_t bytesDone)> const& progress) const
{
    return fast::transformUtf8ToUtf8InPieces(
        utf8, kind, protectedTerms, protectionOptions, sink, fast::defaultPartBytes, 0, progress);
}

std::u16string TextTransformer::transformReference(std::u16string_view text, TextTransformKind kind) const
{
    // `smartCased` takes the original text and the full options, so this kind must leave before
    // any masking is done.
    if (kind == TextTransformKind::smartCase)
        return smartCased(text, protectedTerms, protectionOptions);

    // Spans are masked before the text is cut at terms, so a term occurring inside a link or code
    // span is hidden and keeps its spelling there.
    MaskedText masked = maskProtectedSpans(text, spanOptions());
    std::u16string transformed;
    switch (kind) {
    case TextTransformKind::titleCase:
        transformed = titleCased(masked.text, protectedTerms, protectionOptions);
        break;
    case TextTransformKind::uppercase:
        transformed = transformPlainSegments(masked.text, protectedTerms, uppercased);
        break;
    case TextTransformKind::lowercase:
        transformed = transformPlainSegments(masked.text, protectedTerms, lowercased);
        break;
    case TextTransformKind::capitalizeWords:
        transformed = transformPlainSegments(masked.text, protectedTerms, capitalizedWords);
        break;
    // Handled by the early return; listed so that the switch names every kind.
    case TextTransformKind::smartCase:
        break;
    }
    // Restoring comes last because any transform run afterwards would change the case of the
    // spans.
    return restorePlaceholders(transformed, masked.placeholders);
}

std::u16string TextTransformer::capitalizedWord(std::u16string_view word)
{
    if (word.empty())
        return {};
    std::vector<std::size_t> boundaries = characterBoundaries(word);
    // A non-empty word has at least the boundaries 0 and its length, so index 1 exists. For "e"
    // plus a combining accent plus "A" the boundaries are 0, 2 and 3, which keeps the accent with
    // its letter. For a single character the remainder is empty.
    std::size_t firstEnd = boundaries[1];
    return uppercased(word.substr(0, firstEnd)) + lowercased(word.substr(firstEnd));
}

std::u16string TextTransformer::capitalizedWords(std::u16string_view segment)
{
    // For "don't", the apostrophe at offset 3 flushes "Don" and is copied. A new word starts at
    // offset 4 and is flushed after the loop as "T".
    std::u16string result;
    std::size_t wordStart = 0;
    bool betweenWords = true;
    std::size_t offset = 0;
    for (std::u16string_view character : characters(segment)) {
        if (isLetterOnly(character)) {
            if (betweenWords)
                wordStart = offset;
            betweenWords = false;
        } else {
            if (!betweenWords)
                result += capitalizedWord(segment.substr(wordStart, offset - wordStart));
            result += character;
            betweenWords = true;
        }
        // Counted in UTF-16 code units, not characters, because `substr` takes code units.
        offset += character.size();
    }
    // A word that reaches the end of the segment has no separator after it to trigger the flush.
    if (!betweenWords)
        result += capitalizedWord(segment.substr(wordStart));
    return result;
}

} // namespace wordloom
