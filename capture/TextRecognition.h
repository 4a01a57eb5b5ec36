// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TextRecognizer.h"

#include <string>
#include <variant>

namespace wordloom {

char const* recognitionErrorName(RecognitionError error);

using TextRecognitionResult = std::variant<std::u16string, RecognitionError>;

// The text of a captured image as it goes on the clipboard (before any case change): the
// recogniser's lines, blank ones dropped, in reading order and cleaned up. "" when the image
// holds no text. Blocks the calling thread; never call it on the main thread of the app.
TextRecognitionResult performTextRecognition(TextRecognizer& recognizer, PixelImage const& image,
    double pixelsPerPoint, RecognitionLimits const& limits = {});

} // namespace wordloom
