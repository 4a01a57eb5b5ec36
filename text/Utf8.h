// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// UTF-8 from outside (standard input, clipboard bytes, the defaults file) into the core's
// UTF-16; nothing when the bytes are not well-formed UTF-8, so nothing is ever replaced.
std::optional<std::u16string> utf16FromUtf8(std::string_view bytes);

// The core's UTF-16 out as UTF-8. A lone surrogate cannot be encoded and becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

} // namespace wordloom
