// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace wordloom {

// The 23 protected terms a new installation starts with, in their stored order.
std::vector<std::u16string> const& defaultProtectedTerms();

} // namespace wordloom
