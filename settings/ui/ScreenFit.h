// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

class QScreen;
class QWidget;

namespace wordloom {

// The size a fixed-size window is given on `screen`: `wanted`, except that its height, title
// bar included, is kept within the screen's available area (a scaled screen can be shorter
// than the window). Its content scrolls or shrinks to the rest.
QSize fittedWindowSize(QSize wanted, QWidget const& window, QScreen const* screen);

// The screen a window appears on: its own once shown, else the one under the pointer.
QScreen* screenForWindow(QWidget const& window);

// Moves a shown window back inside its screen's available area, title bar first.
void keepOnScreen(QWidget& window);

} // namespace wordloom
