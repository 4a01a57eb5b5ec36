// SPDX-License-Identifier: MIT
#include "widgets/BalancedText.h"

#include <QFontMetrics>

#include <cmath>

namespace wordloom {

namespace {

int lineCount(QFontMetrics const& metrics, QString const& text, int width)
{
    auto const bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(bounds.height()) / metrics.height())));
}

} // namespace

int balancedTextWidth(QFontMetrics const& metrics, QString const& text, int maxWidth)
{
    // One pixel spare: a label wraps a line that needs its full width.
    auto const oneLine = metrics.horizontalAdvance(text) + 1;
    if (oneLine <= maxWidth)
        return oneLine;
    auto const lines = lineCount(metrics, text, maxWidth);
    auto low = oneLine / lines;
    auto high = maxWidth;
    // More width never gives more lines, so the narrowest width that keeps the count is found
    // by halving.
    while (low < high) {
        auto const middle = (low + high) / 2;
        if (lineCount(metrics, text, middle) <= lines)
            high = middle;
        else
            low = middle + 1;
    }
    return high + 1;
}

} // namespace wordloom
