// SPDX-License-Identifier: MIT
#include "capture/ScreenCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wordloom {

// Cuts a selected region out of a frozen picture of a screen. captureRegion() clips the rectangle
// to the screen, converts it from global points to image pixels and has croppedImage() copy them.
// Its checks run in a fixed order, so too small a selection is reported as invalid even when the
// picture is missing as well.
char const* screenCaptureErrorName(ScreenCaptureError error)
{
    switch (error) {
    case ScreenCaptureError::noDisplay:
        return "noDisplay";
    case ScreenCaptureError::permissionDenied:
        return "permissionDenied";
    case ScreenCaptureError::captureFailed:
        return "captureFailed";
    case ScreenCaptureError::invalidSelection:
        return "invalidSelection";
    }
    return "captureFailed";
}

PixelImage croppedImage(PixelImage const& image, int x, int y, int width, int height)
{
    int left = std::clamp(x, 0, image.width);
    int top = std::clamp(y, 0, image.height);
    // The lower bound is `left`, so the width cannot be negative; a rectangle wholly outside the
    // image ends with a zero side and gives a null image.
    int right = std::clamp(x + width, left, image.width);
    int bottom = std::clamp(y + height, top, image.height);
    PixelImage cropped;
    cropped.format = image.format;
    cropped.width = right - left;
    cropped.height = bottom - top;
    if (cropped.width == 0 || cropped.height == 0 || image.isNull())
        return {};
    int pixelBytes = PixelImage::bytesPerPixel(image.format);
    cropped.bytesPerLine = cropped.width * pixelBytes;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(cropped.bytesPerLine) * static_cast<std::size_t>(cropped.height));
    // The copy has no padding between rows while the source may have some, so each row is copied
    // by itself.
    for (int row = 0; row < cropped.height; ++row)
        std::memcpy(
            bytes->data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(cropped.bytesPerLine),
            image.row(top + row) + static_cast<std::ptrdiff_t>(left) * pixelBytes,
            static_cast<std::size_t>(cropped.bytesPerLine));
    cropped.bytes = std::move(bytes);
    return cropped;
}

RegionCapture captureRegion(ScreenRect const& rect, FrozenScreen const* screen)
{
    if (!screen)
        return ScreenCaptureError::noDisplay;
    ScreenRect const& frame = screen->frame;
    ScreenRect clipped = intersection(rect, frame);
    if (!isSelectableSize(clipped))
        return ScreenCaptureError::invalidSelection;
    if (screen->image.isNull())
        return ScreenCaptureError::captureFailed;

    // The region in the screen's own points, origin at its top-left corner, y downwards.
    double sourceX = clipped.minX() - frame.minX();
    // Flips the y axis: in a frame 1080 high starting at 0, a region from 100 with height 200
    // begins 1080 - 100 - 200 = 780 points below the top.
    double sourceY = frame.height - (clipped.minY() - frame.minY()) - clipped.height;
    auto [outWidth, outHeight] = pixelSize(clipped, screen->scale);
    // Rounding may put the last pixel just past the frame's edge: keep the size, move inwards.
    int pixelX = std::max(
        0, std::min(static_cast<int>(std::round(sourceX * screen->scale)), screen->image.width - outWidth));
    int pixelY = std::max(
        0, std::min(static_cast<int>(std::round(sourceY * screen->scale)), screen->image.height - outHeight));
    PixelImage region = croppedImage(screen->image, pixelX, pixelY, outWidth, outHeight);
    if (region.isNull())
        return ScreenCaptureError::captureFailed;
    return region;
}

} // namespace wordloom
