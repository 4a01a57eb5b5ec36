// SPDX-License-Identifier: MIT
#pragma once

// What the line tools share among their source files: the lines of a text walked without
// collecting them, and the ICU views. Not for use outside clipboard/.

#include "clipboard/LineTools.h"
#include "text/IcuText.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unicode/locid.h>

namespace wordloom::lines {

inline constexpr char16_t lineFeed = u'\n';
inline constexpr char16_t carriageReturn = u'\r';
inline constexpr char16_t tab = u'\t';
inline constexpr char16_t space = u' ';
inline constexpr char16_t bullet = u'\u2022';

// Views the code units without copying them; ICU only reads through it.
using icutext::aliasOf;
using icutext::viewOf;

// The C and POSIX locales map to en_US_POSIX, whose collation orders ASCII by code point
// with every capital before every small letter; that is not an order a person would pick.
inline icu::Locale currentLocale()
{
    icu::Locale const& locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        return icu::Locale::getRoot();
    return locale;
}

inline std::u16string joinWithLineFeeds(std::span<std::u16string_view const> lines)
{
    return joinLines(lines, false);
}

inline std::size_t findLineFeed(std::u16string_view text, std::size_t start)
{
    return text.find(lineFeed, start);
}

inline std::size_t countLineFeeds(std::u16string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = findLineFeed(text, 0); at != std::u16string_view::npos;
         at = findLineFeed(text, at + 1))
        ++count;
    return count;
}

// The lines of splitLines(_:) one by one, without collecting them; returns the trailing flag.
template<typename Visit> bool forEachLine(std::u16string_view text, Visit visit)
{
    bool trailingNewline = !text.empty() && text.back() == lineFeed;
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::u16string_view::npos) {
            if (!trailingNewline)
                visit(index, text.substr(start));
            return trailingNewline;
        }
        visit(index, text.substr(start, end - start));
        start = end + 1;
    }
}

// Rewrites line by line, keeping the trailing newline. The output is reserved once, so a
// large text is never copied as it grows; reserved pages that stay unused cost nothing.
template<typename Transform>
std::u16string mapLines(std::u16string_view text, std::size_t extraPerLine, Transform transform)
{
    std::u16string result;
    result.reserve(text.size() + (countLineFeeds(text) + 1) * extraPerLine);
    bool trailingNewline = forEachLine(text, [&](std::size_t index, std::u16string_view line) {
        if (index > 0)
            result.push_back(lineFeed);
        transform(index, line, result);
    });
    if (trailingNewline)
        result.push_back(lineFeed);
    return result;
}

} // namespace wordloom::lines
