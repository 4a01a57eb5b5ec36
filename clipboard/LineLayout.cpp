// SPDX-License-Identifier: MIT
// Remove Empty Lines, Number, Bullet, Join and Split: the tools that lay lines out anew.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace wordloom {

using namespace lines;

// ---- Remove Empty, Number, Bullet

std::u16string nonEmptyLines(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    bool trailingNewline = forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (isBlankLine(line))
            return;
        if (!result.empty())
            result.push_back(lineFeed);
        result.append(line);
    });
    if (trailingNewline)
        result.push_back(lineFeed);
    return result;
}

namespace {

void appendMarker(std::u16string& result, std::size_t number, NumberingStyle style)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    if (style == NumberingStyle::zeroPaddedPeriod && number < 10)
        result.push_back(u'0');
    result.append(digits, end);
    result.push_back(style == NumberingStyle::decimalParenthesis ? u')' : u'.');
}

} // namespace

std::u16string numberedLines(std::u16string_view text, NumberingStyle style)
{
    return mapLines(text, 24, [style](std::size_t index, std::u16string_view line, std::u16string& result) {
        if (isBlankLine(line)) {
            result.append(line);
            return;
        }
        appendMarker(result, index + 1, style);
        result.push_back(space);
        result.append(trimmedSpaces(line));
    });
}

std::u16string bulletedLines(std::u16string_view text)
{
    return mapLines(text, 2, [](std::size_t, std::u16string_view line, std::u16string& result) {
        auto trimmed = trimmedSpaces(line);
        if (trimmed.empty() || trimmed.front() == bullet) {
            result.append(line);
            return;
        }
        result.push_back(bullet);
        result.push_back(space);
        result.append(trimmed);
    });
}

// ---- Join, Split

std::u16string joinedLines(std::u16string_view text, std::u16string_view separator)
{
    std::u16string result;
    result.reserve(text.size() + (countLineFeeds(text) + 1) * separator.size());
    bool first = true;
    forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (isBlankLine(line))
            return;
        if (!first)
            result.append(separator);
        result.append(line);
        first = false;
    });
    return result;
}

std::optional<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter)
{
    if (delimiter.empty())
        return std::nullopt;
    std::u16string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(delimiter, start);
        result.append(
            trimmedSpaces(text.substr(start, end == std::u16string_view::npos ? end : end - start)));
        if (end == std::u16string_view::npos)
            break;
        result.push_back(lineFeed);
        start = end + delimiter.size();
    }
    return result;
}

} // namespace wordloom
