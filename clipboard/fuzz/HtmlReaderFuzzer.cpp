// SPDX-License-Identifier: MIT
#include "clipboard/HtmlReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The first byte picks how the document is decoded, so both ways in get exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto encoding = data[0] & 1 ? wordloom::HtmlEncoding::utf8 : wordloom::HtmlEncoding::declared;
    wordloom::plainTextFromHtml(
        std::string_view(reinterpret_cast<char const*>(data + 1), size - 1), encoding);
    return 0;
}
