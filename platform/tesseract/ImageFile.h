// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PixelImage.h"

#include <string>
#include <variant>

namespace wordloom {

// Reads a picture file (PNG, JPEG and the other formats the image library knows) without a
// display. On failure, a sentence saying why.
std::variant<PixelImage, std::string> readImageFile(std::string const& path);

} // namespace wordloom
