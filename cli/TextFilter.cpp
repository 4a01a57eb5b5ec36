// SPDX-License-Identifier: MIT
#include "cli/TextFilter.h"

#include "text/Utf8.h"

namespace wordloom::cli {

FilterAction textFilter(TextOperation operation)
{
    return [operation = std::move(operation)](std::string const& input) -> FilterResult {
        auto text = utf16FromUtf8(input);
        if (!text)
            return { input, "wordloom-text: the input is not valid UTF-8; it was left unchanged\n",
                exitInvalidInput };
        auto result = operation(*text);
        if (!result)
            return { input, {}, 0 };
        return { utf8FromUtf16(*result), {}, 0 };
    };
}

} // namespace wordloom::cli
