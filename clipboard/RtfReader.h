// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// Groups nested deeper than this make a document unreadable: real documents stay far below,
// and the bound keeps hostile input from growing the group stack without end.
inline constexpr std::size_t rtfMaximumGroupDepth = 512;

// The plain text of an RTF document, or nothing when the bytes are not RTF or cannot be read.
// Control characters other than tab and line breaks are left out, however they were written.
std::optional<std::u16string> plainTextFromRtf(std::string_view rtf);

} // namespace wordloom
