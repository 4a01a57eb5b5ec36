// SPDX-License-Identifier: MIT
#include "platform/FilterServices.h"

#include "platform/tesseract/TesseractTextRecognizer.h"

namespace wordloom {

std::unique_ptr<TextRecognizer> loadFileTextRecognizer()
{
    return std::make_unique<TesseractTextRecognizer>();
}

} // namespace wordloom
