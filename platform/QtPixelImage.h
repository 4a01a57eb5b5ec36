// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PixelImage.h"

#include <QImage>

namespace wordloom {

// Pixels in and out of the toolkit; both copy.
PixelImage pixelImage(QImage const& image);
QImage toQImage(PixelImage const& image);

} // namespace wordloom
