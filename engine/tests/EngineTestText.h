// SPDX-License-Identifier: MIT
#pragma once

// Tables in the engine tests are written in UTF-8 for readability; failures print UTF-8 too.

#include "engine/DefaultTerms.h"
#include "engine/TextTransformer.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wordloom::testing {

inline std::u16string u16(std::string_view utf8)
{
    return utf16FromUtf8(utf8).value();
}
inline std::string u8(std::u16string_view utf16)
{
    return utf8FromUtf16(utf16);
}

inline std::vector<std::u16string> terms(std::vector<std::string_view> const& utf8Terms)
{
    std::vector<std::u16string> result;
    for (auto term : utf8Terms)
        result.push_back(u16(term));
    return result;
}

inline std::vector<std::u16string> const& defaultTerms()
{
    return defaultProtectedTerms();
}

inline TextProtectionOptions allProtections()
{
    return {};
}

inline TextProtectionOptions noProtections()
{
    return { false, false, false, false, false, false, false };
}

// What users get, checked against the step-by-step reference on every call.
inline std::string transformed(std::string_view text, TextTransformKind kind,
    std::vector<std::u16string> const& termList = {}, TextProtectionOptions options = {})
{
    TextTransformer transformer { termList, options };
    std::string result = u8(transformer.transform(u16(text), kind));
    std::string reference = u8(transformer.transformReference(u16(text), kind));
    EXPECT_EQ(result, reference) << "reference differs for: " << text;
    return result;
}

} // namespace wordloom::testing
