// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordloom::base64 {

// Standard alphabet with '=' padding.
std::string encode(std::string_view bytes);
// Nothing unless the text is exactly what encode() writes for some bytes: a hand-edited
// or damaged value must read as absent, never as different bytes.
std::optional<std::string> decode(std::string_view text);

} // namespace wordloom::base64
