// SPDX-License-Identifier: MIT
#include "platform/QtPixelImage.h"

#include <cstring>

namespace wordloom {

// Copies pictures between QImage and PixelImage, so neither result depends on its source's memory.
// A null picture on either side gives an empty one on the other.
PixelImage pixelImage(QImage const& source)
{
    if (source.isNull())
        return {};
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    PixelImage pixels { image.width(), image.height(), image.width() * 4, PixelImage::Format::xrgb32, {} };
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(pixels.bytesPerLine) * static_cast<std::size_t>(pixels.height));
    // Copied row by row because an image already in RGB32 may keep a stride wider than width * 4.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(
            bytes->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.bytesPerLine),
            image.constScanLine(y), static_cast<std::size_t>(pixels.bytesPerLine));
    pixels.bytes = std::move(bytes);
    return pixels;
}

QImage toQImage(PixelImage const& pixels)
{
    if (pixels.isNull())
        return {};
    auto format
        = pixels.format == PixelImage::Format::gray8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    QImage view(pixels.bytes->data(), pixels.width, pixels.height, pixels.bytesPerLine, format);
    // The view only borrows the bytes of pixels; the deep copy lets the result outlive them.
    return view.copy();
}

} // namespace wordloom
