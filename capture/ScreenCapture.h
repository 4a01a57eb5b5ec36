// SPDX-License-Identifier: MIT
#pragma once

#include "capture/ScreenGeometry.h"
#include "platform/PixelImage.h"

#include <string>
#include <variant>

namespace wordloom {

enum class ScreenCaptureError {
    // The screen has gone, or no picture of it was taken.
    noDisplay,
    // The session does not let the program read the screen.
    permissionDenied,
    // The picture of the screen could not be taken.
    captureFailed,
    // The region, cut to its screen, is narrower or lower than 8 points.
    invalidSelection,
};

char const* screenCaptureErrorName(ScreenCaptureError error);

// One screen as it was when the capture began.
struct FrozenScreen {
    std::string screenName;
    // The screen in global coordinates.
    ScreenRect frame;
    double scale { 1 };
    // Null when the grab failed.
    PixelImage image;
};

using RegionCapture = std::variant<PixelImage, ScreenCaptureError>;

// The pixels of `rect` on the frozen screen, at its native resolution. `screen` is null when
// the screen is no longer there.
RegionCapture captureRegion(ScreenRect const& rect, FrozenScreen const* screen);

// The pixels of a rectangle of an image (cut to the image), copied.
PixelImage croppedImage(PixelImage const& image, int x, int y, int width, int height);

} // namespace wordloom
