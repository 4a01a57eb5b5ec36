// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PixelImage.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace wordloom {

// Sees a picture's size, read from its header before anything is decoded; a sentence refuses it.
using PictureSizeCheck = std::function<std::optional<std::string>(int width, int height)>;

// Reads a picture file (PNG, JPEG and the other formats the image library of the recognition
// backend knows; platform/tesseract implements it) without a display, as the grey the recognition reads. Only
// a regular file is read, and opening it never blocks, so a FIFO or a device named by mistake cannot hold the
// caller up. On failure, a sentence saying why.
std::variant<PixelImage, std::string> readImageFile(
    std::string const& path, PictureSizeCheck const& checkSize);

} // namespace wordloom
