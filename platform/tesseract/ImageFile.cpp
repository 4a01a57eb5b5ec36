// SPDX-License-Identifier: MIT
#include "platform/tesseract/ImageFile.h"

#include <leptonica/allheaders.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace wordloom {

namespace {

// Turns a picture file into a 32-bit PixelImage, or into a sentence for the first step that
// failed: opening, recognising the format, decoding or converting. The file is closed on every
// path by its owning pointer, while the library's pictures are released by hand as soon as they
// have been used.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::variant<PixelImage, std::string> readImageFile(std::string const& path)
{
    setMsgSeverity(L_SEVERITY_NONE);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::string(std::strerror(errno));
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormatStream(file.get(), &format) != 0 || format == IFF_UNKNOWN)
        return std::string("not an image file");
    Pix* read = pixReadStream(file.get(), 0);
    if (!read)
        return std::string("the image cannot be decoded");
    // Converting brings every colour depth to one 32-bit layout, so a single loop can read them
    // all. The result is a picture of its own, so the decoded one is released before the check.
    Pix* colour = pixConvertTo32(read);
    pixDestroy(&read);
    if (!colour)
        return std::string("the image cannot be decoded");

    PixelImage image;
    image.width = static_cast<int>(pixGetWidth(colour));
    image.height = static_cast<int>(pixGetHeight(colour));
    image.bytesPerLine = image.width * 4;
    image.format = PixelImage::Format::xrgb32;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(image.bytesPerLine) * static_cast<std::size_t>(image.height));
    l_uint32* data = pixGetData(colour);
    l_int32 wordsPerLine = pixGetWpl(colour);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            l_uint32 pixel = data[static_cast<std::ptrdiff_t>(y) * wordsPerLine + x];
            l_int32 r = 0, g = 0, b = 0;
            extractRGBValues(pixel, &r, &g, &b);
            // The library keeps red in the top byte, PixelImage expects 0xAARRGGBB. Red 0x12,
            // green 0x34 and blue 0x56 become 0xff123456, stored as a native word.
            std::uint32_t xrgb = 0xff000000u | (static_cast<std::uint32_t>(r) << 16)
                | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
            std::memcpy(bytes->data()
                    + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerLine)
                    + static_cast<std::size_t>(x) * 4,
                &xrgb, 4);
        }
    }
    pixDestroy(&colour);
    image.bytes = std::move(bytes);
    return image;
}

} // namespace wordloom
