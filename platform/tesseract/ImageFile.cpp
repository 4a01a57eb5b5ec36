// SPDX-License-Identifier: MIT
#include "platform/PictureFile.h"

#include "platform/tesseract/Gray.h"

#include <leptonica/allheaders.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace wordloom {

namespace {

// Reads a picture file into one 8-bit grey image, or gives back a message saying why it could not.
// readImageFile opens the path, detects the format, takes the size from the header and asks the
// caller's check about it before anything is decoded in full. After decoding, it asks again with
// the real size, and grayImage then converts the pixels. All steps share one stream, so headerSize
// rewinds it for the decoder. The deleters close the file and free the library's picture on every
// way out.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct PixDeleter {
    // pixDestroy wants the address of a pointer and sets that pointer to null; here it is the
    // deleter's own copy.
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

std::variant<FilePtr, std::string> openRegularFile(std::string const& path)
{
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer, and O_NOCTTY
    // keeps a terminal device from becoming the controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::string(std::strerror(errno));
    struct stat info { };
    // Looks at the open descriptor and not at the path, so the file tested is the file read, even
    // if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::string("not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and closes it. On failure the descriptor is still
    // ours to close.
    FilePtr file(::fdopen(fd, "rb"));
    if (!file) {
        // Saved first, because close may overwrite errno.
        int error = errno;
        ::close(fd);
        return std::string(std::strerror(error));
    }
    return file;
}

struct Size {
    l_int32 width { 0 };
    l_int32 height { 0 };
};

// Puts up to four bytes together, lowest first: 0x2C, 0x01 gives 0x012C, which is 300. The caller
// must have that many bytes from the pointer on.
std::uint32_t littleEndian(unsigned char const* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The formats whose header the image library only learns by decoding the whole picture.
std::optional<Size> sizeFromFirstBytes(std::FILE* file, l_int32 format)
{
    std::array<unsigned char, 64> bytes {};
    // A short file gives fewer than 64 bytes, so the GIF and BMP branches first check that their
    // last field was read: byte 9 for GIF and byte 25 for BMP.
    std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file);
    Size size;
    if (format == IFF_WEBP) {
        l_int32 samples = 0;
        if (readHeaderMemWebP(bytes.data(), count, &size.width, &size.height, &samples) != 0)
            return std::nullopt;
    } else if (format == IFF_GIF && count >= 10) {
        size = { static_cast<l_int32>(littleEndian(&bytes[6], 2)),
            static_cast<l_int32>(littleEndian(&bytes[8], 2)) };
    } else if (format == IFF_BMP && count >= 26) {
        // The oldest header keeps 16-bit sides; the others 32-bit ones, the height negative
        // for rows stored top down.
        if (littleEndian(&bytes[14], 4) == 12) {
            size = { static_cast<l_int32>(littleEndian(&bytes[18], 2)),
                static_cast<l_int32>(littleEndian(&bytes[20], 2)) };
        } else {
            auto width = static_cast<std::int32_t>(littleEndian(&bytes[18], 4));
            auto height = static_cast<std::int32_t>(littleEndian(&bytes[22], 4));
            // INT32_MIN has no positive counterpart in 32 bits, so std::abs could not turn it
            // round.
            if (width <= 0 || height == INT32_MIN)
                return std::nullopt;
            size = { width, std::abs(height) };
        }
    } else {
        return std::nullopt;
    }
    return size;
}

// Finds the size without a full decode and leaves the stream at its start, whether or not a size
// was found. An empty result means the header could not be read or made no sense.
std::optional<Size> headerSize(std::FILE* file, l_int32 format)
{
    Size size;
    l_int32 a = 0, b = 0, c = 0, d = 0, e = 0;
    l_ok failed = 1;
    switch (format) {
    case IFF_PNG:
        failed = freadHeaderPng(file, &size.width, &size.height, &a, &b, &c);
        break;
    case IFF_JFIF_JPEG:
        failed = freadHeaderJpeg(file, &size.width, &size.height, &a, &b, &c);
        break;
    case IFF_TIFF:
    case IFF_TIFF_PACKBITS:
    case IFF_TIFF_RLE:
    case IFF_TIFF_G3:
    case IFF_TIFF_G4:
    case IFF_TIFF_LZW:
    case IFF_TIFF_ZIP:
    case IFF_TIFF_JPEG:
        // Page 0, the first of a file that may hold several.
        failed = freadHeaderTiff(file, 0, &size.width, &size.height, &a, &b, &c, &d, &e);
        break;
    case IFF_PNM:
        failed = freadHeaderPnm(file, &size.width, &size.height, &a, &b, &c, &d);
        break;
    case IFF_JP2:
        failed = freadHeaderJp2k(file, &size.width, &size.height, &a, &b, &c);
        break;
    case IFF_SPIX:
        failed = freadHeaderSpix(file, &size.width, &size.height, &a, &b, &c);
        break;
    default: {
        auto fromBytes = sizeFromFirstBytes(file, format);
        std::rewind(file);
        return fromBytes;
    }
    }
    std::rewind(file);
    if (failed || size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

// The one decoded copy the caller keeps: the library's own picture goes as soon as its grey
// is taken.
std::optional<PixelImage> grayImage(PixPtr pix)
{
    // Taken before a possible conversion, which changes the depth but not the size.
    l_int32 width = pixGetWidth(pix.get());
    l_int32 height = pixGetHeight(pix.get());
    // After this step a picture has a colour map, 8 bits or 32 bits, the three cases the pixel
    // loop knows.
    if (pixGetDepth(pix.get()) != 32 && pixGetDepth(pix.get()) != 8 && !pixGetColormap(pix.get())) {
        // Uncommon depths (1, 2, 4 or 16 bits of grey) take the library's own way round.
        pix.reset(pixConvertTo32(pix.get()));
        if (!pix)
            return std::nullopt;
    }
    l_int32 depth = pixGetDepth(pix.get());
    PIXCMAP* colormap = pixGetColormap(pix.get());
    std::array<std::uint8_t, 256> palette {};
    if (colormap) {
        // Each colour's grey is worked out once here and only looked up per pixel. Entries beyond
        // the map's count stay 0.
        for (l_int32 index = 0; index < pixcmapGetCount(colormap) && index < 256; ++index) {
            l_int32 r = 0, g = 0, b = 0;
            pixcmapGetColor(colormap, index, &r, &g, &b);
            palette[static_cast<std::size_t>(index)] = grayOf(
                static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(b));
        }
    }

    // Both sides are widened before the multiplication, so a large picture does not overflow 32
    // bits.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    l_uint32* data = pixGetData(pix.get());
    l_int32 wordsPerLine = pixGetWpl(pix.get());
    for (l_int32 y = 0; y < height; ++y) {
        // The library pads each row to whole 32-bit words, while the output is packed. An 8-bit
        // picture 5 pixels wide takes 2 words a row on the way in and 5 bytes on the way out.
        l_uint32 const* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        std::uint8_t* out = bytes->data() + static_cast<std::ptrdiff_t>(y) * width;
        for (l_int32 x = 0; x < width; ++x) {
            if (colormap) {
                l_uint32 index = 0;
                // Reads the index at any depth a colour map can have, so mapped pictures need no
                // conversion.
                pixGetPixel(pix.get(), x, y, &index);
                out[x] = palette[index & 0xffu];
            } else if (depth == 8) {
                // The macro allows for the machine's byte order within the word, which plain byte
                // indexing would not.
                out[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
            } else {
                l_int32 r = 0, g = 0, b = 0;
                extractRGBValues(line[x], &r, &g, &b);
                out[x] = grayOf(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g),
                    static_cast<std::uint32_t>(b));
            }
        }
    }
    PixelImage image;
    image.width = width;
    image.height = height;
    image.bytesPerLine = width;
    image.format = PixelImage::Format::gray8;
    image.bytes = std::move(bytes);
    return image;
}

} // namespace

std::variant<PixelImage, std::string> readImageFile(
    std::string const& path, PictureSizeCheck const& checkSize)
{
    // Silences the library's own messages, as problems are reported through the returned string.
    // The setting holds for the whole process.
    setMsgSeverity(L_SEVERITY_NONE);
    auto opened = openRegularFile(path);
    if (auto const* problem = std::get_if<std::string>(&opened))
        return *problem;
    // Only borrowed: `opened` keeps the stream and closes it when the function returns.
    std::FILE* file = std::get<FilePtr>(opened).get();
    l_int32 format = IFF_UNKNOWN;
    // PostScript and PDF are recognised by the library but are turned down here like an unknown
    // format.
    if (findFileFormatStream(file, &format) != 0 || format == IFF_UNKNOWN || format == IFF_PS
        || format == IFF_LPDF)
        return std::string("not an image file");
    auto size = headerSize(file, format);
    if (!size)
        return std::string("the image cannot be decoded");
    // Asked before decoding, so a picture refused for its size does not first take the memory for
    // all its pixels.
    if (auto refused = checkSize(size->width, size->height))
        return *refused;

    PixPtr read(pixReadStream(file, 0));
    if (!read)
        return std::string("the image cannot be decoded");
    // A header may claim one size and the data hold another.
    if (auto refused = checkSize(pixGetWidth(read.get()), pixGetHeight(read.get())))
        return *refused;
    // Hands the decoded picture over, so `read` is empty from here on.
    auto image = grayImage(std::move(read));
    if (!image)
        return std::string("the image cannot be decoded");
    return std::move(*image);
}

} // namespace wordloom
