// SPDX-License-Identifier: MIT
#pragma once

// Bridges between the core's UTF-16 strings and ICU: the one place every folder takes them from.

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace wordloom::icutext {

// A read-only ICU view of the text: no copy, valid while the text lives.
inline icu::UnicodeString aliasOf(std::u16string_view text)
{
    return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

inline icu::UnicodeString copyOf(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

// A view of the text an ICU string holds: no copy, valid while that string lives unchanged.
inline std::u16string_view viewOf(icu::UnicodeString const& text)
{
    return { text.getBuffer(), static_cast<std::size_t>(text.length()) };
}

inline std::u16string toU16(icu::UnicodeString const& text)
{
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

} // namespace wordloom::icutext
