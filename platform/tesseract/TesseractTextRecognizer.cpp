// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractTextRecognizer.h"

#include "engine/CharacterClasses.h"
#include "platform/tesseract/Bands.h"
#include "platform/tesseract/Gray.h"
#include "text/UsableCores.h"
#include "text/Utf8.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace wordloom {

namespace {

// Screen text is drawn at this many pixels per point for the engine: measured on UI text,
// fewer pixels lose thin strokes and more only cost time.
constexpr double targetPixelsPerPoint = 2.0;

// The engine's OpenMP threads only fight the recognition's own thread: a full-screen
// recognition took twice as long with them. The setting is the calling thread's own, so the
// rest of the program, and every program it starts, keeps OpenMP as the user has it. Looked up
// at run time: it belongs to the OpenMP library the engine was built with, if any.
void keepEngineOnThisThread()
{
    using SetMaxActiveLevels = void (*)(int);
    static auto const setMaxActiveLevels
        = reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels)
        setMaxActiveLevels(0);
}

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

std::uint8_t luma(std::uint32_t xrgb)
{
    return grayOf((xrgb >> 16) & 0xffu, (xrgb >> 8) & 0xffu, xrgb & 0xffu);
}

PixPtr grayPix(PixelImage const& image)
{
    PixPtr pix(pixCreate(image.width, image.height, 8));
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix.get());
    l_int32 wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < image.height; ++y) {
        auto const* source = image.row(y);
        l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t value;
            if (image.format == PixelImage::Format::gray8) {
                value = source[x];
            } else {
                std::uint32_t word;
                std::memcpy(&word, source + static_cast<std::ptrdiff_t>(x) * 4, 4);
                value = luma(word);
            }
            SET_DATA_BYTE(line, x, value);
        }
    }
    return pix;
}

// The median grey of the outermost ring of pixels: the background a capture is cut from.
int borderMedian(Pix* pix)
{
    std::array<std::size_t, 256> histogram {};
    l_int32 width = pixGetWidth(pix);
    l_int32 height = pixGetHeight(pix);
    l_uint32* data = pixGetData(pix);
    l_int32 wordsPerLine = pixGetWpl(pix);
    std::size_t count = 0;
    auto add = [&](l_int32 x, l_int32 y) {
        ++histogram[GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wordsPerLine, x)];
        ++count;
    };
    for (l_int32 x = 0; x < width; ++x) {
        add(x, 0);
        if (height > 1)
            add(x, height - 1);
    }
    for (l_int32 y = 1; y + 1 < height; ++y) {
        add(0, y);
        if (width > 1)
            add(width - 1, y);
    }
    std::size_t seen = 0;
    for (int value = 0; value < 256; ++value) {
        seen += histogram[static_cast<std::size_t>(value)];
        if (seen * 2 >= count)
            return value;
    }
    return 255;
}

struct Prepared {
    PixPtr pix;
    // The size of the picture inside the margin.
    int contentWidth { 0 };
    int contentHeight { 0 };
    // The grey of the ground (light: a dark picture has been inverted).
    int background { 255 };
};

Prepared preparePicture(PixelImage const& image, double pixelsPerPoint)
{
    PixPtr gray = grayPix(image);
    if (!gray)
        return {};
    double factor = pixelsPerPoint > 0 ? targetPixelsPerPoint / pixelsPerPoint : targetPixelsPerPoint;
    if (std::abs(factor - 1.0) > 1e-3) {
        PixPtr scaled(pixScale(gray.get(), static_cast<l_float32>(factor), static_cast<l_float32>(factor)));
        if (!scaled)
            return {};
        gray = std::move(scaled);
    }
    // Dark themes: the engine reads dark text on light ground far better, and faster.
    int background = borderMedian(gray.get());
    if (background < 128) {
        pixInvert(gray.get(), gray.get());
        background = 255 - background;
    }
    Prepared prepared;
    prepared.contentWidth = static_cast<int>(pixGetWidth(gray.get()));
    prepared.contentHeight = static_cast<int>(pixGetHeight(gray.get()));
    prepared.background = background;
    constexpr int pad = TesseractTextRecognizer::padding;
    prepared.pix.reset(
        pixAddBorderGeneral(gray.get(), pad, pad, pad, pad, static_cast<l_uint32>(background)));
    return prepared;
}

// How far the engines reading the bands of one picture have come, together: each band counts
// by its height.
struct SharedProgress {
    SharedProgress(std::vector<Band> const& bands, std::atomic<int>* combined)
        : perBand(bands.size())
        , out(combined)
    {
        for (auto const& band : bands) {
            heights.push_back(band.bottom - band.top);
            total += heights.back();
        }
    }
    void report(std::size_t band, int percent)
    {
        perBand[band].store(percent, std::memory_order_relaxed);
        if (!out || total <= 0)
            return;
        long long sum = 0;
        for (std::size_t index = 0; index < perBand.size(); ++index)
            sum += static_cast<long long>(perBand[index].load(std::memory_order_relaxed)) * heights[index];
        out->store(static_cast<int>(sum / total), std::memory_order_relaxed);
    }

    std::vector<std::atomic<int>> perBand;
    std::vector<int> heights;
    long long total { 0 };
    std::atomic<int>* out;
};

// What the engine's per-word callback reads and writes: the engine knows how far it has come
// only in its monitor, and tells nobody, so the callback passes that on.
struct CancelState {
    std::atomic<bool> const* cancelled { nullptr };
    SharedProgress* progress { nullptr };
    std::size_t band { 0 };
    tesseract::ETEXT_DESC const* monitor { nullptr };
};

bool shouldCancel(void* state, int /*words*/)
{
    auto const* cancel = static_cast<CancelState const*>(state);
    if (cancel->progress && cancel->monitor)
        cancel->progress->report(cancel->band, cancel->monitor->progress);
    return cancel->cancelled && cancel->cancelled->load(std::memory_order_relaxed);
}

// Engines for one picture at most: beyond four bands the layout analysis of each band, and the
// memory of each engine, cost more than the extra engine gains.
constexpr int maximumEngines = 4;
// Rows of the prepared picture (two pixels a point) a band has at least: a band of a few lines
// is read in about the time it takes to hand it over.
constexpr int minimumBandRows = 400;
// Blank rows a cut needs: the gap between two lines of text, not the space inside a letter.
constexpr int minimumGapRows = 4;
// How far from the ground a pixel may be and still count as blank: faint text stays text.
constexpr int blankTolerance = 24;

bool isBlankRow(Prepared const& prepared, int contentRow)
{
    constexpr int pad = TesseractTextRecognizer::padding;
    l_uint32 const* line = pixGetData(prepared.pix.get())
        + static_cast<std::ptrdiff_t>(contentRow + pad) * pixGetWpl(prepared.pix.get());
    int const darkest = prepared.background - blankTolerance;
    for (int x = pad; x < pad + prepared.contentWidth; ++x) {
        if (static_cast<int>(GET_DATA_BYTE(line, x)) < darkest)
            return false;
    }
    return true;
}

// The rows of one band with the margin of ground above and below, as the whole picture has it.
PixPtr bandPicture(Prepared const& prepared, Band band)
{
    constexpr int pad = TesseractTextRecognizer::padding;
    BOX* rows = boxCreate(
        0, pad + band.top, static_cast<l_int32>(pixGetWidth(prepared.pix.get())), band.bottom - band.top);
    PixPtr clipped(pixClipRectangle(prepared.pix.get(), rows, nullptr));
    boxDestroy(&rows);
    if (!clipped)
        return nullptr;
    return PixPtr(
        pixAddBorderGeneral(clipped.get(), 0, 0, pad, pad, static_cast<l_uint32>(prepared.background)));
}

RecognizedFragment::Box normalisedBox(int left, int top, int right, int bottom, Prepared const& prepared)
{
    constexpr int pad = TesseractTextRecognizer::padding;
    double width = prepared.contentWidth;
    double height = prepared.contentHeight;
    auto clampX = [&](int x) { return std::clamp((x - pad) / width, 0.0, 1.0); };
    auto clampY = [&](int y) { return std::clamp((y - pad) / height, 0.0, 1.0); };
    double minX = clampX(left);
    double maxX = clampX(right);
    double topDown = clampY(top);
    double bottomDown = clampY(bottom);
    return { minX, 1.0 - bottomDown, maxX - minX, bottomDown - topDown };
}

} // namespace

struct TesseractTextRecognizer::Engine {
    tesseract::TessBaseAPI api;
};

TesseractTextRecognizer::TesseractTextRecognizer() = default;
TesseractTextRecognizer::~TesseractTextRecognizer()
{
    for (auto& helper : m_helpers)
        helper->api.End();
    if (m_engine)
        m_engine->api.End();
}

std::unique_ptr<TesseractTextRecognizer::Engine> TesseractTextRecognizer::loadEngine()
{
    auto engine = std::make_unique<Engine>();
    // The engine's own chatter (the unset resolution, for one) is of no use to a user.
    engine->api.SetVariable("debug_file", "/dev/null");
    if (engine->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    engine->api.SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

bool TesseractTextRecognizer::prepare()
{
    std::lock_guard const lock(m_engineLock);
    return prepareLocked();
}

bool TesseractTextRecognizer::prepareLocked()
{
    if (m_prepared)
        return *m_prepared;
    setMsgSeverity(L_SEVERITY_NONE);
    m_engine = loadEngine();
    m_prepared = m_engine != nullptr;
    return *m_prepared;
}

// The engines for bands beyond the first are loaded the first time a picture is big enough for
// them, and kept for the next big one. One after another: loading sets the engine library's
// process-wide settings, which two loads at once would write together.
void TesseractTextRecognizer::loadHelpers(std::size_t count)
{
    while (m_helpers.size() < count) {
        auto engine = loadEngine();
        if (!engine)
            return;
        m_helpers.push_back(std::move(engine));
    }
}

PixelImage TesseractTextRecognizer::preparedImage(PixelImage const& image, double pixelsPerPoint)
{
    if (image.isNull())
        return {};
    Prepared prepared = preparePicture(image, pixelsPerPoint);
    if (!prepared.pix)
        return {};
    PixelImage result;
    result.width = static_cast<int>(pixGetWidth(prepared.pix.get()));
    result.height = static_cast<int>(pixGetHeight(prepared.pix.get()));
    result.bytesPerLine = result.width;
    result.format = PixelImage::Format::gray8;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
    l_uint32* data = pixGetData(prepared.pix.get());
    l_int32 wordsPerLine = pixGetWpl(prepared.pix.get());
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            (*bytes)[static_cast<std::size_t>(y * result.width + x)] = static_cast<std::uint8_t>(
                GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wordsPerLine, x));
    result.bytes = std::move(bytes);
    return result;
}

namespace {

struct BandReading {
    bool failed { false };
    bool cancelled { false };
    bool timedOut { false };
    std::vector<RecognizedFragment> fragments;
};

BandReading readBand(tesseract::TessBaseAPI& api, Pix* picture, Band band, Prepared const& prepared,
    RecognitionLimits const& limits, SharedProgress& progress, std::size_t index)
{
    keepEngineOnThisThread();
    BandReading reading;
    api.SetImage(picture);
    tesseract::ETEXT_DESC monitor;
    CancelState cancelState { limits.cancelled, &progress, index, &monitor };
    monitor.cancel = &shouldCancel;
    monitor.cancel_this = &cancelState;
    if (limits.timeLimit)
        monitor.set_deadline_msecs(static_cast<int32_t>(limits.timeLimit->count()));
    int status = api.Recognize(&monitor);
    if (status != 0 || monitor.deadline_exceeded() || shouldCancel(&cancelState, 0)) {
        api.Clear();
        reading.failed = true;
        reading.cancelled = shouldCancel(&cancelState, 0);
        reading.timedOut = monitor.deadline_exceeded();
        return reading;
    }
    std::unique_ptr<tesseract::ResultIterator> lines(api.GetIterator());
    if (lines) {
        constexpr auto level = tesseract::RIL_TEXTLINE;
        do {
            std::unique_ptr<char[]> utf8(lines->GetUTF8Text(level));
            if (!utf8)
                continue;
            auto text = utf16FromUtf8(utf8.get());
            if (!text)
                continue;
            auto kept = trimmed(*text);
            int left = 0, top = 0, right = 0, bottom = 0;
            if (kept.empty() || !lines->BoundingBox(level, &left, &top, &right, &bottom))
                continue;
            reading.fragments.push_back(
                { normalisedBox(left, top + band.top, right, bottom + band.top, prepared),
                    std::u16string(kept) });
        } while (lines->Next(level));
    }
    api.Clear();
    return reading;
}

} // namespace

RecognitionOutcome TesseractTextRecognizer::recognize(
    PixelImage const& image, double pixelsPerPoint, RecognitionLimits const& limits)
{
    std::lock_guard const lock(m_engineLock);
    if (!prepareLocked())
        return RecognitionError::unavailable;
    if (image.isNull())
        return std::vector<RecognizedFragment> {};
    if (limits.cancelled && limits.cancelled->load())
        return RecognitionError::cancelled;
    Prepared prepared = preparePicture(image, pixelsPerPoint);
    if (!prepared.pix)
        return RecognitionError::failed;

    // A tall picture is read in horizontal bands, cut where a row is blank, on engines side by
    // side; the fragments come together as the lines of one picture.
    auto const wanted = std::max<std::size_t>(1,
        std::min({ usableCores(), static_cast<std::size_t>(maximumEngines),
            static_cast<std::size_t>(prepared.contentHeight / minimumBandRows) }));
    if (wanted > 1)
        loadHelpers(wanted - 1);
    int const engines = static_cast<int>(std::min(wanted, 1 + m_helpers.size()));
    auto const bands = horizontalBands(prepared.contentHeight, engines, minimumBandRows, minimumGapRows,
        [&prepared](int row) { return isBlankRow(prepared, row); });
    std::vector<PixPtr> pictures;
    if (bands.size() > 1) {
        for (auto const& band : bands) {
            pictures.push_back(bandPicture(prepared, band));
            if (!pictures.back())
                return RecognitionError::failed;
        }
    }
    auto picture
        = [&](std::size_t index) { return pictures.empty() ? prepared.pix.get() : pictures[index].get(); };

    SharedProgress progress(bands, limits.progress);
    std::vector<BandReading> readings(bands.size());
    std::vector<std::thread> readers;
    for (std::size_t index = 1; index < bands.size(); ++index) {
        readers.emplace_back([&, index] {
            readings[index] = readBand(
                m_helpers[index - 1]->api, picture(index), bands[index], prepared, limits, progress, index);
        });
    }
    readings[0] = readBand(m_engine->api, picture(0), bands[0], prepared, limits, progress, 0);
    for (auto& reader : readers)
        reader.join();

    std::vector<RecognizedFragment> fragments;
    for (auto& reading : readings) {
        if (reading.cancelled)
            return RecognitionError::cancelled;
        if (reading.timedOut)
            return RecognitionError::timedOut;
        if (reading.failed)
            return RecognitionError::failed;
        std::move(reading.fragments.begin(), reading.fragments.end(), std::back_inserter(fragments));
    }
    return fragments;
}

} // namespace wordloom
