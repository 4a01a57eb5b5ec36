// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// One Services request: the selection transformed as given, so surrounding spaces and line
// breaks survive, or nothing when the request is declined (no text, or only blanks) and the
// selection must stay as it is.
// A selection of nothing but blanks, which every request declines.
bool declinesSelection(std::u16string_view selection);

std::optional<std::u16string> handleServiceRequest(std::optional<std::u16string_view> selection,
    std::vector<std::u16string> protectedTerms, TextProtectionOptions options, TextTransformKind kind);

// The five services under the names of their entry points, which is also how a desktop shortcut
// asks for one (`wordloom --service transformTitleCase`).
struct ServiceName {
    std::string_view name;
    TextTransformKind kind;
};
inline constexpr std::array<ServiceName, 5> serviceNames { {
    { "transformSmartCase", TextTransformKind::smartCase },
    { "transformTitleCase", TextTransformKind::titleCase },
    { "transformUppercase", TextTransformKind::uppercase },
    { "transformLowercase", TextTransformKind::lowercase },
    { "transformCapitalizeWords", TextTransformKind::capitalizeWords },
} };

// Exact names only: a shortcut bound to a misspelt name must fail loudly, not guess.
std::optional<TextTransformKind> serviceKindForName(std::string_view name);

} // namespace wordloom
