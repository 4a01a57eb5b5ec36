// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace wordloom::cli {

// Where a helper program of wordloom-text is: beside it in a build folder, under
// libexec/wordloom next to its bin folder once installed; empty when it is in neither.
std::string helperPath(char const* name);

} // namespace wordloom::cli
