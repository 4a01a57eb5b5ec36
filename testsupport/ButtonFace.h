// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

namespace wordloom::testing {

// How far a button's drawn face is, on average, from its window's accent colour (0 is the
// accent itself): a prominent button is far nearer to it than a plain one.
inline double distanceFromAccent(QPushButton* button)
{
    QImage const face = button->grab().toImage();
    QColor const accent = button->window()->palette().color(QPalette::Highlight);
    double total = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            QColor const pixel = face.pixelColor(x, y);
            total += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green())
                + std::abs(pixel.blue() - accent.blue());
        }
    }
    return total / (face.width() * face.height());
}

} // namespace wordloom::testing
