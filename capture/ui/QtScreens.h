// SPDX-License-Identifier: MIT
#pragma once

#include "capture/ScreenGeometry.h"
#include <QPointF>
#include <QRectF>

class QScreen;

namespace wordloom {

// The toolkit's screens in the capture's global coordinates (see CoordinateFlip).
CoordinateFlip currentCoordinateFlip();
ScreenRect globalFrame(QScreen const* screen);
ScreenRect globalVisibleFrame(QScreen const* screen);
ScreenPoint globalPoint(QPointF toolkitPoint);
QPointF toolkitPoint(ScreenPoint point);
QRectF toolkitRect(ScreenRect const& rect);

} // namespace wordloom
