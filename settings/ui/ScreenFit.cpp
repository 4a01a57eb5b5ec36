// SPDX-License-Identifier: MIT
#include "settings/ui/ScreenFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace wordloom {

namespace {

// The window manager's frame above and below the content. Known once the window has been on
// the screen; before that, the style's idea of a title bar stands in for it.
int frameHeight(QWidget const& window)
{
    int const measured = window.frameGeometry().height() - window.geometry().height();
    if (measured > 0)
        return measured;
    auto const* style = window.style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window)
        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
}

} // namespace

QSize fittedWindowSize(QSize wanted, QWidget const& window, QScreen const* screen)
{
    if (!screen)
        return wanted;
    int const room = screen->availableGeometry().height() - frameHeight(window);
    return { wanted.width(), std::clamp(room, 1, wanted.height()) };
}

QScreen* screenForWindow(QWidget const& window)
{
    if (window.isVisible() || window.testAttribute(Qt::WA_Moved))
        return window.screen();
    if (auto* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

void keepOnScreen(QWidget& window)
{
    auto const* screen = window.screen();
    if (!screen)
        return;
    QRect const available = screen->availableGeometry();
    QRect const frame = window.frameGeometry();
    int const x = std::clamp(
        frame.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width()));
    int const y = std::clamp(
        frame.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        window.move(x, y);
}

} // namespace wordloom
