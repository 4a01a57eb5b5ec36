// SPDX-License-Identifier: MIT
#include "testsupport/DarkPalette.h"

#include <QColor>

namespace wordloom::testing {

// Builds a dark colour scheme from fixed values, so the colours set here do not depend on the
// desktop's theme. Roles not set here keep what a default-constructed QPalette gives them.
QPalette darkPalette()
{
    QPalette palette;
    // Depth is shown by lightness: text fields are darker than the window and buttons lighter,
    // with red values of 30, 43 and 58.
    QColor const window(0x2b, 0x2b, 0x2e);
    QColor const base(0x1e, 0x1e, 0x20);
    // With no colour group given, setColor applies to active, inactive and disabled widgets alike.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
    palette.setColor(QPalette::Text, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7c, 0xf6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb0, 0xff));
    palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x5a));
    palette.setColor(QPalette::ToolTipBase, QColor(0x4a, 0x40, 0x20));
    palette.setColor(QPalette::ToolTipText, QColor(0xf0, 0xe6, 0xc8));
    return palette;
}

} // namespace wordloom::testing
