// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QFontMetrics;

namespace wordloom {

// The narrowest width at which `text` wraps into as few lines as at `maxWidth`: its lines come
// out of even length, with no single word left alone on the last one. A text that fits on one
// line gets its own width.
int balancedTextWidth(QFontMetrics const& metrics, QString const& text, int maxWidth);

} // namespace wordloom
