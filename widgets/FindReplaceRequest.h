// SPDX-License-Identifier: MIT
#pragma once

// Qt-free: the answer of the Find & Replace dialog, which the line tool of the same name takes.

#include <string>

namespace wordloom {

struct FindReplaceRequest {
    std::u16string find;
    std::u16string replacement;
    bool matchCase { false };
    bool operator==(FindReplaceRequest const&) const = default;
};

} // namespace wordloom
