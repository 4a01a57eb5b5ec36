// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PixelImage.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wordloom {

// One recognised piece of text. The box is normalised to the image: x, y, width and height in
// 0…1, origin at the bottom-left corner, y upwards.
struct RecognizedFragment {
    struct Box {
        double x { 0 };
        double y { 0 };
        double width { 0 };
        double height { 0 };
        bool operator==(Box const&) const = default;
    };
    Box boundingBox;
    std::u16string text;

    bool operator==(RecognizedFragment const&) const = default;
};

// Why a recognition gave no fragments (an image without text is not a failure).
enum class RecognitionError {
    // The engine or its language data could not be loaded.
    unavailable,
    // The time limit ran out.
    timedOut,
    // A newer request took over, or the caller gave up.
    cancelled,
    // The engine refused the image.
    failed,
};

// What bounds one recognition: a deadline, if any (a user's own capture has none: a big region
// of dense text is slow, not wrong), and a flag another thread may raise at any time. The
// engine says how far it has come in `progress`, in percent, when it is given one.
struct RecognitionLimits {
    std::optional<std::chrono::milliseconds> timeLimit;
    std::atomic<bool> const* cancelled { nullptr };
    std::atomic<int>* progress { nullptr };
};

using RecognitionOutcome = std::variant<std::vector<RecognizedFragment>, RecognitionError>;

// On-device text recognition. Not thread-safe: one thread uses an instance at a time.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // Loads the engine and its language data; later calls return the first answer at once.
    virtual bool prepare() = 0;
    // Text lines of the image with their boxes, top to bottom as the engine found them.
    // `pixelsPerPoint` says how large the text is on screen: 1 for an ordinary display, 2 for
    // one that draws every point with two pixels.
    virtual RecognitionOutcome recognize(
        PixelImage const& image, double pixelsPerPoint, RecognitionLimits const& limits)
        = 0;
};

} // namespace wordloom
