// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractTextRecognizer.h"

#include "engine/CharacterClasses.h"
#include "platform/tesseract/Gray.h"
#include "text/Utf8.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
    constexpr int pad = TesseractTextRecognizer::padding;
    prepared.pix.reset(
        pixAddBorderGeneral(gray.get(), pad, pad, pad, pad, static_cast<l_uint32>(background)));
    return prepared;
}

// What the engine's per-word callback reads and writes: the engine knows how far it has come
// only in its monitor, and tells nobody, so the callback passes that on.
struct CancelState {
    std::atomic<bool> const* cancelled { nullptr };
    std::atomic<int>* progress { nullptr };
    tesseract::ETEXT_DESC const* monitor { nullptr };
};

bool shouldCancel(void* state, int /*words*/)
{
    auto const* cancel = static_cast<CancelState const*>(state);
    if (cancel->progress && cancel->monitor)
        cancel->progress->store(cancel->monitor->progress, std::memory_order_relaxed);
    return cancel->cancelled && cancel->cancelled->load(std::memory_order_relaxed);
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
    if (m_engine)
        m_engine->api.End();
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
    m_engine = std::make_unique<Engine>();
    // The engine's own chatter (the unset resolution, for one) is of no use to a user.
    m_engine->api.SetVariable("debug_file", "/dev/null");
    bool loaded = m_engine->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    if (loaded)
        m_engine->api.SetPageSegMode(tesseract::PSM_AUTO);
    else
        m_engine.reset();
    m_prepared = loaded;
    return loaded;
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
    keepEngineOnThisThread();
    Prepared prepared = preparePicture(image, pixelsPerPoint);
    if (!prepared.pix)
        return RecognitionError::failed;

    auto& api = m_engine->api;
    api.SetImage(prepared.pix.get());
    tesseract::ETEXT_DESC monitor;
    CancelState cancelState { limits.cancelled, limits.progress, &monitor };
    monitor.cancel = &shouldCancel;
    monitor.cancel_this = &cancelState;
    if (limits.timeLimit)
        monitor.set_deadline_msecs(static_cast<int32_t>(limits.timeLimit->count()));
    int status = api.Recognize(&monitor);
    if (status != 0 || monitor.deadline_exceeded() || shouldCancel(&cancelState, 0)) {
        api.Clear();
        if (shouldCancel(&cancelState, 0))
            return RecognitionError::cancelled;
        return monitor.deadline_exceeded() ? RecognitionError::timedOut : RecognitionError::failed;
    }

    std::vector<RecognizedFragment> fragments;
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
            fragments.push_back({ normalisedBox(left, top, right, bottom, prepared), std::u16string(kept) });
        } while (lines->Next(level));
    }
    api.Clear();
    return fragments;
}

} // namespace wordloom
