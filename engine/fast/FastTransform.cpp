// SPDX-License-Identifier: MIT
#include "engine/fast/FastTransform.h"

#include "engine/ProtectedSpans.h"
#include "engine/fast/FastCaseSteps.h"
#include "engine/fast/FastSpans.h"
#include "engine/fast/FastTerms.h"
#include "engine/fast/FastText.h"

#include <algorithm>

namespace wordloom::fast {

namespace {

// Term occurrences become placeholders numbered after every span placeholder.
void maskTerms(SpanMask& mask, TermMatcher const& terms)
{
    if (mask.text.empty() || terms.empty())
        return;
    Placeholders& placeholders = mask.placeholders;
    placeholders.firstTerm = std::max(firstTermPlaceholder, placeholders.spans.size());
    std::u16string masked;
    masked.reserve(mask.text.size());
    std::u16string_view text = mask.text;
    terms.segment(text, [&](TermMatcher::Piece const& piece) {
        if (!piece.isProtected) {
            masked.append(text.substr(piece.start, piece.end - piece.start));
            return;
        }
        appendPlaceholder(masked, placeholders.firstTerm + placeholders.terms.size());
        placeholders.terms.push_back(piece.term);
    });
    mask.text = std::move(masked);
}

std::u16string smartCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    if (text.empty())
        return {};
    SpanMask mask = maskSpans(text, options);
    TermMatcher matcher(terms);
    if (options.preserveProtectedTerms)
        maskTerms(mask, matcher);
    std::u16string working = std::move(mask.text);
    if (options.correctAllUppercaseProse) {
        if (isAllCapsProse(working))
            working = lowercaseMinorWords(capitalizeShoutedWords(working));
        else
            working = lowercaseShoutedWords(working);
    }
    working = sentenceCased(working);
    return restore(working, mask.placeholders);
}

void appendPlainSegment(std::u16string& out, std::u16string_view segment, TextTransformKind kind)
{
    switch (kind) {
    case TextTransformKind::uppercase:
        appendUppercased(out, segment);
        break;
    case TextTransformKind::lowercase:
        appendLowercased(out, segment);
        break;
    case TextTransformKind::capitalizeWords:
        appendCapitalizedWords(out, segment);
        break;
    case TextTransformKind::smartCase:
    case TextTransformKind::titleCase:
        out.append(segment);
        break;
    }
}

} // namespace

std::u16string transformed(std::u16string_view text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    if (kind == TextTransformKind::smartCase)
        return smartCased(text, terms, options);
    TextProtectionOptions spanOptions = options;
    spanOptions.preserveProtectedTerms = false;
    SpanMask mask = maskSpans(text, spanOptions);
    TermMatcher matcher(terms);
    std::u16string transformedText;
    transformedText.reserve(mask.text.size() + mask.text.size() / 16);
    if (kind == TextTransformKind::titleCase) {
        appendTitleCased(transformedText, mask.text, matcher);
    } else {
        std::u16string_view masked = mask.text;
        matcher.segment(masked, [&](TermMatcher::Piece const& piece) {
            if (piece.isProtected)
                transformedText.append(piece.term);
            else
                appendPlainSegment(
                    transformedText, masked.substr(piece.start, piece.end - piece.start), kind);
        });
    }
    std::u16string().swap(mask.text);
    return restore(transformedText, mask.placeholders);
}

} // namespace wordloom::fast
