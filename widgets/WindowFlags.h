// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace wordloom {

// Fixed-size dialogs ask the window manager for a title and a close button only.
void setCloseOnlyWindowFlags(QWidget* dialog);

} // namespace wordloom
