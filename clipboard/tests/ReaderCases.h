// SPDX-License-Identifier: MIT
#pragma once

// A table of documents and the plain text a reader must make of each, shared by the tests of
// the RTF and HTML readers.

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace wordloom::testing {

struct ReaderCase {
    char const* name;
    std::string_view document;
    std::u16string_view text;
};

inline void PrintTo(ReaderCase const& c, std::ostream* os)
{
    *os << c.name;
}

// Each instantiated case is named after its row.
inline std::string readerCaseName(::testing::TestParamInfo<ReaderCase> const& info)
{
    return info.param.name;
}

// Compared as UTF-8, so that a failure shows readable text.
inline void expectReadAs(std::optional<std::u16string> const& read, std::u16string_view expected)
{
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(utf8FromUtf16(*read), utf8FromUtf16(expected));
}

} // namespace wordloom::testing
