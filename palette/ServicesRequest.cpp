// SPDX-License-Identifier: MIT
#include "palette/ServicesRequest.h"

#include "engine/CharacterClasses.h"

namespace wordloom {

// Turns a selection into its transformed text, or into nothing when it is missing or blank, and
// finds the transform kind that belongs to a service name.
bool declinesSelection(std::u16string_view selection)
{
    return trimmed(selection).empty();
}

std::optional<std::u16string> handleServiceRequest(std::optional<std::u16string_view> selection,
    std::vector<std::u16string> protectedTerms, TextProtectionOptions options, TextTransformKind kind)
{
    if (!selection || declinesSelection(*selection))
        return std::nullopt;
    // The selection goes in untrimmed; trimming only decides whether to decline, so surrounding
    // blanks reach the result.
    return TextTransformer { std::move(protectedTerms), options }.transform(*selection, kind);
}

std::optional<TextTransformKind> serviceKindForName(std::string_view name)
{
    for (auto const& service : serviceNames) {
        if (service.name == name)
            return service.kind;
    }
    return std::nullopt;
}

} // namespace wordloom
