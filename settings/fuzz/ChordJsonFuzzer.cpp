// SPDX-License-Identifier: MIT
// Decodes arbitrary bytes as a stored chord. Whatever decodes must survive its own stored form
// and show as a non-empty text.
#include "settings/KeyboardShortcut.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using wordloom::KeyboardShortcutChord;
    auto chord = KeyboardShortcutChord::fromJson(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!chord)
        return 0;
    if (KeyboardShortcutChord::fromJson(chord->jsonEncoded()) != chord || chord->displayString().empty())
        std::abort();
    return 0;
}
