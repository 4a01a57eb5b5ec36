// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// One Services request: the selection transformed as given, so surrounding spaces and line
// breaks survive, or nothing when the request is declined (no text, or only blanks) and the
// selection must stay as it is.
std::optional<std::u16string> handleServiceRequest(std::optional<std::u16string_view> selection,
    std::vector<std::u16string> protectedTerms, TextProtectionOptions options, TextTransformKind kind);

} // namespace wordloom
