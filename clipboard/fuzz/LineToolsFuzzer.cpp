// SPDX-License-Identifier: MIT
// Runs every line tool over arbitrary UTF-16 (lone surrogates included) and checks what must
// hold whatever the text: the line model round-trips, the tidying tools are idempotent, sort
// only reorders, Fix Whitespace leaves none of what it removes, and the filter's tools over
// UTF-8 agree with them.
#include "clipboard/LineTools.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace wordloom;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::u16string> sortedCopyOfLines(std::u16string_view text)
{
    LineSplit split = splitLines(text);
    std::vector<std::u16string> lines(split.lines.begin(), split.lines.end());
    std::sort(lines.begin(), lines.end());
    return lines;
}

void checkLineModel(std::u16string_view text)
{
    LineSplit split = splitLines(text);
    require(joinLines(split.lines, split.trailingNewline) == text);
}

void checkTidyingTools(std::u16string_view text)
{
    auto bulleted = bulletedLines(text);
    require(bulletedLines(bulleted) == bulleted);
    auto deduplicated = deduplicatedLines(text);
    require(deduplicatedLines(deduplicated) == deduplicated);
    auto nonEmpty = nonEmptyLines(text);
    require(nonEmptyLines(nonEmpty) == nonEmpty);
    auto numbered = numberedLines(text, NumberingStyle::zeroPaddedPeriod);
    require(splitLines(numbered).lines.size() == splitLines(text).lines.size());
}

void checkSort(std::u16string_view text)
{
    auto sorted = sortedLines(text);
    require(sortedCopyOfLines(sorted) == sortedCopyOfLines(text));
    require(sortedLines(sorted) == sorted);
}

void checkFixWhitespace(std::u16string_view text)
{
    auto fixed = fixedWhitespace(text);
    for (std::u16string_view unwanted :
        { u"  ", u"\t", u"\r", u"\n\n\n", u"\u200B", u"\uFEFF", u"\u00A0", u"\u3000" })
        require(fixed.find(unwanted) == std::u16string::npos);
    require(fixed.empty()
        || (!isSpacesAndNewlinesClass(fixed.front()) && !isSpacesAndNewlinesClass(fixed.back())));
    require(fixedWhitespace(fixed) == fixed);
}

// The first code units of the text double as the tools' parameters.
void checkParameterisedTools(std::u16string_view text, std::size_t parameterLength)
{
    auto parameter = text.substr(0, std::min(parameterLength, text.size()));
    require(replacedText(text, parameter, parameter, true) == text);
    replacedText(text, parameter, u"x", false);
    splitText(text, parameter);
    joinedLines(text, parameter);
    auto containing = linesContaining(text, parameter);
    for (auto line : splitLines(containing).lines)
        require(text.find(line) != std::u16string_view::npos);
    if (auto pattern = LinePattern::compile(parameter))
        linesMatching(text, *pattern, MatchLimits { 20, 40 });
}

std::string utf8Stream(std::function<void(ByteSink const&)> const& tool)
{
    std::string bytes;
    tool([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

// The filter's tools over the UTF-8 of a text write the UTF-8 of what the tools over its
// UTF-16 make of it; a text with a lone surrogate has no UTF-8.
void checkUtf8Tools(std::u16string_view text, std::size_t parameterLength)
{
    auto bytes = utf8FromUtf16(text);
    if (utf16FromUtf8(bytes) != text)
        return;
    auto parameter = text.substr(0, std::min(parameterLength, text.size()));
    // A parameter cut between the halves of a pair has no UTF-8 either.
    if (utf16FromUtf8(utf8FromUtf16(parameter)) != parameter)
        parameter = parameter.substr(0, parameter.size() - 1);
    require(isBlankText(bytes) == trimmedSpacesAndNewlines(text).empty());
    require(utf8Stream([&](auto const& sink) { streamNonEmptyLines(bytes, sink); })
        == utf8FromUtf16(nonEmptyLines(text)));
    require(utf8Stream([&](auto const& sink) {
        streamNumberedLines(bytes, NumberingStyle::decimalPeriod, sink);
    }) == utf8FromUtf16(numberedLines(text, NumberingStyle::decimalPeriod)));
    require(utf8Stream([&](auto const& sink) { streamJoinedLines(bytes, utf8FromUtf16(parameter), sink); })
        == utf8FromUtf16(joinedLines(text, parameter)));
    require(utf8Stream([&](auto const& sink) { streamBulletedLines(bytes, sink); })
        == utf8FromUtf16(bulletedLines(text)));
    if (!parameter.empty()) {
        require(utf8Stream([&](auto const& sink) { streamSplitText(bytes, utf8FromUtf16(parameter), sink); })
            == utf8FromUtf16(*splitText(text, parameter)));
        require(utf8Stream([&](auto const& sink) {
            streamReplacedExactly(bytes, utf8FromUtf16(parameter), "x", sink);
        }) == utf8FromUtf16(replacedText(text, parameter, u"x", true)));
        require(utf8Stream([&](auto const& sink) { streamReplacedCaselessly(bytes, parameter, u"x", sink); })
            == utf8FromUtf16(replacedText(text, parameter, u"x", false)));
    }
    require(fixedWhitespaceInUtf8(bytes) == utf8FromUtf16(fixedWhitespace(text)));
    auto containing = selectLinesContaining(bytes, parameter);
    auto const contained = utf8FromUtf16(linesContaining(text, parameter));
    require(utf8Stream([&](auto const& sink) { streamSelectedLines(bytes, containing, sink); }) == contained);
    auto containingInParts = detail::selectLinesContainingInParts(bytes, parameter, 7, 3);
    require(utf8Stream([&](auto const& sink) { streamSelectedLines(bytes, containingInParts, sink); })
        == contained);
    if (auto pattern = LinePattern::compile(parameter)) {
        // ICU counts steps, not time: both runs give up on the same line or not at all.
        MatchLimits const limits { 20, 40 };
        auto whole = linesMatching(text, *pattern, limits);
        auto selection = selectLinesMatching(bytes, *pattern, limits);
        require(whole.gaveUp == !selection);
        // Shared out among threads, a few bytes decoded at a time: the same lines, and the same
        // verdict, since a line's steps do not depend on where it is tested.
        auto inParts = detail::selectLinesMatchingInParts(bytes, *pattern, limits, 7, 3);
        require(whole.gaveUp == !inParts);
        if (selection) {
            auto kept = utf8FromUtf16(whole.text.value_or(u""));
            require(
                utf8Stream([&](auto const& sink) { streamSelectedLines(bytes, *selection, sink); }) == kept);
            require(
                utf8Stream([&](auto const& sink) { streamSelectedLines(bytes, *inParts, sink); }) == kept);
        }
    }
}

// Sort and Remove Duplicates the same over UTF-8 as over UTF-16, and sort the same however its
// work is shared out among threads.
void checkUtf8Ordering(std::u16string_view text)
{
    auto bytes = utf8FromUtf16(text);
    if (utf16FromUtf8(bytes) != text)
        return;
    auto sorted = sortedLines(text);
    require(detail::sortedLinesInParts(text, 3) == sorted);
    for (std::size_t parts : { 1, 3 }) {
        auto sortedBytes = SortedUtf8Lines::sortInParts(bytes, parts);
        require(sortedBytes.has_value());
        require(utf8Stream([&](auto const& sink) { sortedBytes->write(sink); }) == utf8FromUtf16(sorted));
    }
    require(utf8Stream([&](auto const& sink) { streamDeduplicatedLines(bytes, sink); })
        == utf8FromUtf16(deduplicatedLines(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    std::size_t parameterLength = data[0] % 8;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));

    checkLineModel(text);
    checkTidyingTools(text);
    checkSort(text);
    checkFixWhitespace(text);
    checkParameterisedTools(text, parameterLength);
    checkUtf8Tools(text, parameterLength);
    checkUtf8Ordering(text);
    return 0;
}
