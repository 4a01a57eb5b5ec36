// SPDX-License-Identifier: MIT
#include "capture/TextRecognition.h"

#include "capture/RecognizedText.h"
#include "engine/CharacterClasses.h"

namespace wordloom {

// Turns what a recogniser finds in one image into a single text. performTextRecognition() hands an
// error on unchanged; otherwise it trims the fragments, joins them in reading order and normalises
// the lines. An image without any text gives an empty string, not an error.
char const* recognitionErrorName(RecognitionError error)
{
    switch (error) {
    case RecognitionError::unavailable:
        return "unavailable";
    case RecognitionError::timedOut:
        return "timedOut";
    case RecognitionError::cancelled:
        return "cancelled";
    case RecognitionError::failed:
        return "failed";
    }
    return "failed";
}

TextRecognitionResult performTextRecognition(TextRecognizer& recognizer, PixelImage const& image,
    double pixelsPerPoint, RecognitionLimits const& limits)
{
    auto outcome = recognizer.recognize(image, pixelsPerPoint, limits);
    if (auto const* error = std::get_if<RecognitionError>(&outcome))
        return *error;
    std::vector<RecognizedFragment> fragments;
    for (auto& fragment : std::get<std::vector<RecognizedFragment>>(outcome)) {
        auto text = trimmed(fragment.text);
        // A blank fragment would otherwise add a stray space or a row of its own when the lines
        // are assembled.
        if (text.empty())
            continue;
        fragments.push_back({ fragment.boundingBox, std::u16string(text) });
    }
    return normalizeRecognizedText(assembleRecognizedLines(std::move(fragments)));
}

} // namespace wordloom
