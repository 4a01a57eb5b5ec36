// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// How the bytes of an HTML document are to be decoded.
enum class HtmlEncoding {
    // A byte-order mark or the document's own charset declaration, else UTF-8.
    declared,
    // Bytes this program produced from its own text: always UTF-8.
    utf8,
};

// Past this depth the rest of the document is read flat, without the parser: its own end-tag
// matching would otherwise grow with the depth. Its text is kept; only its nesting is lost.
inline constexpr std::size_t htmlMaximumElementDepth = 256;

// Larger documents are not read at all; the parser counts its input in an int.
inline constexpr std::size_t htmlMaximumInputBytes = std::size_t { 1 } << 30;

// The text a reader sees in an HTML document: tags removed, entities decoded, white space
// collapsed outside preformatted elements, block elements and <br> ending lines, table cells
// separated by tabs, script, style and head content dropped, control characters other than
// tab and line breaks left out. Bytes that do not decode in the declared encoding become
// U+FFFD. Nothing is fetched or opened. Nothing when the document cannot be parsed.
std::optional<std::u16string> plainTextFromHtml(
    std::string_view html, HtmlEncoding encoding = HtmlEncoding::declared);

} // namespace wordloom
