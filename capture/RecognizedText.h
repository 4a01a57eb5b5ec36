// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TextRecognizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The fragments in reading order, one line of text for each row of fragments: rows top to
// bottom, fragments of a row left to right, one space between fragments, one line feed
// between rows.
std::u16string assembleRecognizedLines(std::vector<RecognizedFragment> fragments);

// Lines without surrounding spaces, at most one blank line in a row, none at either end.
std::u16string normalizeRecognizedText(std::u16string_view text);

} // namespace wordloom
