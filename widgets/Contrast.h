// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

class QPalette;
class QPushButton;

namespace wordloom {

// What text and the edges of controls need to be read against their background: WCAG 2's
// 4.5:1 for text, 3:1 for the outline of a shape.
inline constexpr double textContrast = 4.5;
inline constexpr double edgeContrast = 3.0;

// The contrast of two opaque colours as WCAG 2 defines it: 1 (none) to 21 (black on white).
double contrastRatio(QColor const& a, QColor const& b);

// `colour` moved away from `background` (towards black on a light background, towards white on
// a dark one) just far enough to reach `ratio`; unchanged when it already does.
QColor withContrast(QColor const& colour, QColor const& background, double ratio);

// `from` mixed towards `to` by `fraction` (0 keeps `from`), alpha ignored.
QColor mixedColour(QColor const& from, QColor const& to, double fraction);

// Secondary text: the palette's text colour faded towards its window and base colours by
// `fraction`, but never below what text needs on either.
QColor secondaryTextColour(QPalette const& palette, double fraction = 0.4);

// The lowest contrast of the button's text colour against the fill its style paints, at rest
// and under the mouse.
double buttonTextContrast(QPushButton const& button);

// Darkens (under light text) or lightens (under dark text) the button's fill colour until its
// text can be read on every part of the fill the style paints, gradients included.
void makeButtonTextReadable(QPushButton& button);

} // namespace wordloom
