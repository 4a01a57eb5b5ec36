// SPDX-License-Identifier: MIT
#include "capture/ui/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace wordloom {

// Converts between the toolkit's coordinates and the capture's global ones. Each conversion asks
// for the current flip, so a changed screen layout counts from the next call. The flip is anchored
// at the primary screen's left and lower edges: (0, 1080) for 1920 × 1080 at the origin.
// QRect::bottom() would give 1079. Without a primary screen the flip is a default one.
CoordinateFlip currentCoordinateFlip()
{
    auto const* main = QGuiApplication::primaryScreen();
    if (!main)
        return {};
    QRect geometry = main->geometry();
    return { static_cast<double>(geometry.x()), static_cast<double>(geometry.y() + geometry.height()) };
}

namespace {

ScreenRect globalRect(QRect const& rect)
{
    return currentCoordinateFlip().toGlobal(rect.x(), rect.y(), rect.width(), rect.height());
}

} // namespace

ScreenRect globalFrame(QScreen const* screen)
{
    // A null screen gives a default ScreenRect.
    return screen ? globalRect(screen->geometry()) : ScreenRect {};
}

ScreenRect globalVisibleFrame(QScreen const* screen)
{
    return screen ? globalRect(screen->availableGeometry()) : ScreenRect {};
}

ScreenPoint globalPoint(QPointF point)
{
    return currentCoordinateFlip().toGlobal(point.x(), point.y());
}

QPointF toolkitPoint(ScreenPoint point)
{
    auto flipped = currentCoordinateFlip().fromGlobal(point);
    return { flipped.x, flipped.y };
}

QRectF toolkitRect(ScreenRect const& rect)
{
    auto topLeft = currentCoordinateFlip().topLeftOf(rect);
    return { topLeft.x, topLeft.y, rect.width, rect.height };
}

} // namespace wordloom
