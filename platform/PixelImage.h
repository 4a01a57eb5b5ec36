// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wordloom {

// A picture in memory that both the Qt side and the toolkit-free recognition understand.
// Rows may be padded: always step by bytesPerLine.
struct PixelImage {
    enum class Format {
        // One byte per pixel, 0 black to 255 white.
        gray8,
        // Four bytes per pixel, 0xAARRGGBB as a native 32-bit word (QImage::Format_RGB32 and
        // Format_ARGB32 on little-endian machines); alpha is ignored.
        xrgb32,
    };

    int width { 0 };
    int height { 0 };
    int bytesPerLine { 0 };
    Format format { Format::xrgb32 };
    // Shared, so a frozen frame and the regions cut from it can be handed around cheaply.
    std::shared_ptr<std::vector<std::uint8_t> const> bytes;

    bool isNull() const { return width <= 0 || height <= 0 || !bytes; }
    std::uint8_t const* row(int y) const
    {
        return bytes->data() + static_cast<std::ptrdiff_t>(y) * bytesPerLine;
    }
    static int bytesPerPixel(Format format) { return format == Format::gray8 ? 1 : 4; }
};

} // namespace wordloom
