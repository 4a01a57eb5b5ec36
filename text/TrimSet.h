// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// The white space a trim removes from both ends of a text: Zs, tab, U+000A to U+000D,
// U+0085, U+2028, U+2029.
bool isInTrimSet(char32_t scalar);

} // namespace wordloom
