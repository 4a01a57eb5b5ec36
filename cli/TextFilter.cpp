// SPDX-License-Identifier: MIT
#include "cli/TextFilter.h"

#include "text/Utf8.h"

namespace wordloom::cli {

DecodedInput decodedInput(std::string_view input)
{
    if (input.size() > maximumUtf8TextBytes)
        return { std::nullopt,
            FilterResult::inputBack(
                "wordloom-text: the input is larger than the 2 GiB the filter takes; it was left unchanged\n",
                exitInvalidInput) };
    auto text = utf16FromUtf8(input);
    if (!text)
        return { std::nullopt,
            FilterResult::inputBack(
                "wordloom-text: the input is not valid UTF-8; it was left unchanged\n", exitInvalidInput) };
    return { std::move(text), {} };
}

FilterAction textFilter(TextOperation operation)
{
    return [operation = std::move(operation)](std::string_view input) -> FilterResult {
        auto decoded = decodedInput(input);
        if (!decoded.text)
            return decoded.refusal;
        auto result = operation(*decoded.text);
        if (!result)
            return FilterResult::inputBack();
        return { std::move(*result), {}, 0 };
    };
}

} // namespace wordloom::cli
