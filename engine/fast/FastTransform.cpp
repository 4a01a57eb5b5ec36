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
void maskTerms(
    std::u16string_view text, TermMatcher const& terms, Placeholders& placeholders, std::u16string& out)
{
    placeholders.firstTerm = std::max(firstTermPlaceholder, placeholders.spanCount());
    out.clear();
    reserveWorkingText(out, withHeadroom(text.size()), text.size());
    terms.segment(text, [&](TermMatcher::Piece const& piece) {
        if (!piece.isProtected) {
            out.append(text.substr(piece.start, piece.end - piece.start));
            return;
        }
        appendPlaceholder(out, placeholders.firstTerm + placeholders.terms.size());
        placeholders.terms.push_back(piece.term);
    });
}

// Every step reads one buffer and writes the other, so a whole transform holds two texts
// besides its input, whatever the number of steps.
struct Buffers {
    std::u16string current;
    std::u16string next;

    template<typename Step> void apply(Step const& step)
    {
        step(std::u16string_view(current), next);
        current.swap(next);
    }
};

std::u16string smartCased(
    std::u16string_view text, std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    if (text.empty())
        return {};
    Buffers buffers;
    Placeholders placeholders = maskSpans(text, options, buffers.current, buffers.next);
    auto const sharedMatcher = termMatcherFor(terms);
    TermMatcher const& matcher = *sharedMatcher;
    if (options.preserveProtectedTerms && !buffers.current.empty() && !matcher.empty())
        buffers.apply(
            [&](std::u16string_view in, std::u16string& out) { maskTerms(in, matcher, placeholders, out); });
    if (options.correctAllUppercaseProse) {
        if (isAllCapsProse(buffers.current)) {
            buffers.apply(capitalizeShoutedWords);
            buffers.apply(lowercaseMinorWords);
        } else {
            buffers.apply(lowercaseShoutedWords);
        }
    }
    buffers.apply(sentenceCased);
    buffers.apply([&](std::u16string_view in, std::u16string& out) { restore(in, placeholders, out); });
    std::u16string().swap(buffers.next);
    return std::move(buffers.current);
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
    Buffers buffers;
    Placeholders placeholders = maskSpans(text, spanOptions, buffers.current, buffers.next);
    auto const sharedMatcher = termMatcherFor(terms);
    TermMatcher const& matcher = *sharedMatcher;
    buffers.apply([&](std::u16string_view masked, std::u16string& out) {
        out.clear();
        reserveWorkingText(out, withHeadroom(masked.size()), masked.size());
        if (kind == TextTransformKind::titleCase) {
            appendTitleCased(out, masked, matcher);
            return;
        }
        matcher.segment(masked, [&](TermMatcher::Piece const& piece) {
            if (piece.isProtected)
                out.append(piece.term);
            else
                appendPlainSegment(out, masked.substr(piece.start, piece.end - piece.start), kind);
        });
    });
    buffers.apply([&](std::u16string_view in, std::u16string& out) { restore(in, placeholders, out); });
    std::u16string().swap(buffers.next);
    return std::move(buffers.current);
}

} // namespace wordloom::fast
