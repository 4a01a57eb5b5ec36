// SPDX-License-Identifier: MIT
#include "engine/Utf8.h"

#include <climits>
#include <unicode/ustring.h>

namespace wordloom {

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes)
{
    if (bytes.size() > INT32_MAX)
        return std::nullopt;
    // UTF-16 never needs more code units than UTF-8 has bytes.
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
        static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    if (text.size() > INT32_MAX)
        return {};
    auto const units = static_cast<int32_t>(text.size());
    // Measuring first keeps a large text from costing three bytes a code unit up front.
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &length, text.data(), units, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), length, &length, text.data(), units, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    return bytes;
}

} // namespace wordloom
