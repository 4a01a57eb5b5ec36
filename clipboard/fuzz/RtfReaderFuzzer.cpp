// SPDX-License-Identifier: MIT
#include "clipboard/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Feeds arbitrary bytes to the RTF reader and ignores the text, so crashes surface.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wordloom::plainTextFromRtf(std::string_view(reinterpret_cast<char const*>(data), size));
    return 0;
}
