// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordloom::fast {

// The production path of TextTransformer::transform: the same text as transformReference for
// every input, in time linear in the text length.
std::u16string transformed(std::u16string_view text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options);

} // namespace wordloom::fast
