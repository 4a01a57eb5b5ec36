// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace wordloom {

// Removes the control characters a terminal or another program would act on: C0 controls
// other than tab and the line breaks (LF, VT, FF, CR), and every C1 control. Text that
// rich-text readers produce passes through here, so an escape sequence hidden in a document
// never reaches the clipboard as plain text.
void dropControlCharacters(std::u16string& text);

} // namespace wordloom
