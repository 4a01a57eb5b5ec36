// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::cli {

// Work on the text as the core sees it; nothing means "leave the input as it is".
using TextOperation = std::function<std::optional<std::u16string>(std::u16string_view text)>;

// Standard input as the core's text, or the refusal that gives it back byte for byte with a
// message and exit status 1: bytes that are not UTF-8, or more than the core takes.
struct DecodedInput {
    std::optional<std::u16string> text;
    FilterResult refusal;
};
DecodedInput decodedInput(std::string_view input);
// The same refusal for a tool that works on the UTF-8 as it came, checked without decoding.
std::optional<FilterResult> undecodableInput(std::string_view input);
// That refusal for bytes found not to be UTF-8.
FilterResult notUtf8Refusal();

// Decodes standard input, runs the operation and encodes its result.
FilterAction textFilter(TextOperation operation);

} // namespace wordloom::cli
