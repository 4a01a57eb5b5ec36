// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace wordloom {

// Whether recognised text came out in capitals: at least 5 letters, and at least 92 % of them
// upper or title case. Characters that are not cased letters count for neither side.
bool looksAllCaps(std::u16string_view text);

} // namespace wordloom
