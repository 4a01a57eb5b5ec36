// SPDX-License-Identifier: MIT
#include "cli/TextFilter.h"

#include "text/UsableCores.h"
#include "text/Utf8.h"

#include <algorithm>

namespace wordloom::cli {

namespace {

FilterResult tooLarge()
{
    return FilterResult::inputBack(
        "wordloom-text: the input is larger than the 2 GiB the filter takes; it was left unchanged\n",
        exitInvalidInput);
}

} // namespace

FilterResult notUtf8Refusal()
{
    return FilterResult::inputBack(
        "wordloom-text: the input is not valid UTF-8; it was left unchanged\n", exitInvalidInput);
}

DecodedInput decodedInput(std::string_view input)
{
    // Checked before decoding, so an input over the limit costs no UTF-16 copy; one of exactly
    // maximumUtf8TextBytes still goes through.
    if (input.size() > maximumUtf8TextBytes)
        return { std::nullopt, tooLarge() };
    auto text = utf16FromUtf8(input);
    if (!text)
        return { std::nullopt, notUtf8Refusal() };
    return { std::move(text), {} };
}

// An empty optional is the good case here, the reverse of decodedInput, where an empty text means
// refusal.
std::optional<FilterResult> undecodableInput(std::string_view input)
{
    if (input.size() > maximumUtf8TextBytes)
        return tooLarge();
    // As many threads as the transforms' parts use.
    if (!isWellFormedUtf8(input, std::min<std::size_t>(usableCores(), 4)))
        return notUtf8Refusal();
    return std::nullopt;
}

FilterAction textFilter(TextOperation operation)
{
    return [operation = std::move(operation)](std::string_view input) -> FilterResult {
        auto decoded = decodedInput(input);
        if (!decoded.text)
            return decoded.refusal;
        // The operation gets a view into decoded, which lives until this call returns; its result
        // is a string of its own.
        auto result = operation(*decoded.text);
        // Tests for no result, not for an empty one: an operation that returns an empty string has
        // that as its output.
        if (!result)
            return FilterResult::inputBack();
        return { std::move(*result), {}, 0 };
    };
}

} // namespace wordloom::cli
