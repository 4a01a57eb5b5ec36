// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TextRecognizer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace wordloom {

// Screen text through Tesseract's LSTM engine with the English model. The image is cut into
// tiles, blocks of text each on a ground of its own (Tiles.h), and each tile is brought to what
// the engine reads best on screen text: two pixels per point, 8-bit grey, dark text on a light
// background, and a margin of background around it.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    TesseractTextRecognizer();
    ~TesseractTextRecognizer() override;

    bool prepare() override;
    RecognitionOutcome recognize(
        PixelImage const& image, double pixelsPerPoint, RecognitionLimits const& limits) override;

    // The margin of background added on every side, in pixels of the prepared image.
    static constexpr int padding = 20;
    // The whole image prepared as a tile is: what the engine would be given for a picture of
    // one block of text on one ground.
    static PixelImage preparedImage(PixelImage const& image, double pixelsPerPoint);

private:
    struct Engine;
    static std::unique_ptr<Engine> loadEngine();
    bool prepareLocked();
    // Runs `read` on the first engine and at once on `helpers` more, each on a thread of its own.
    void readWithHelpers(std::size_t helpers, std::function<void(tesseract::TessBaseAPI&)> const& read);

    // One engine serves every caller; it must never be entered by two threads at once.
    std::mutex m_engineLock;
    std::unique_ptr<Engine> m_engine;
    // More engines, each reading tiles of a big picture while the first reads others.
    std::vector<std::unique_ptr<Engine>> m_helpers;
    std::optional<bool> m_prepared;
};

} // namespace wordloom
