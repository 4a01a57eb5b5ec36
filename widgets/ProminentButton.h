// SPDX-License-Identifier: MIT
#pragma once

class QPushButton;

namespace wordloom {

// The filled accent look of a window's most important button (Done, the guide's next step).
void setProminent(QPushButton* button, bool prominent = true);

} // namespace wordloom
