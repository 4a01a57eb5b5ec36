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

// Decodes standard input as UTF-8, runs the operation and encodes its result. Input that is
// not UTF-8 is written back byte for byte with a message and exit status 1.
FilterAction textFilter(TextOperation operation);

} // namespace wordloom::cli
