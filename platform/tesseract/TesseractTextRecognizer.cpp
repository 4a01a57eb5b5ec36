// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractTextRecognizer.h"

#include "engine/CharacterClasses.h"
#include "platform/tesseract/Gray.h"
#include "platform/tesseract/Tiles.h"
#include "text/UsableCores.h"
#include "text/Utf8.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <thread>

#include <dlfcn.h>

namespace wordloom {

namespace {

// Screen text is drawn at this many pixels per point for the engine: measured on UI text,
// fewer pixels lose thin strokes and more only cost time.
constexpr double targetPixelsPerPoint = 2.0;

// Engines for one picture at most, each with about 15 MB of its own. A big picture is cut into
// tiles, blocks of text cut to their ink, which the engines take inkiest first. The dense
// 2560 x 1440 screen of capture/bench/recognition.sh, Release build, load 10-14 on 15 cores:
// bands cut across the whole width found no blank row there and read it whole in 3.8 s; in
// tiles one engine takes 3.3 s, four 1.2 s, eight 0.68 s (162 MB at the peak, against 138 MB);
// the plain `tesseract` command 2.6 s. On two cores (taskset -c 6,7, load 6 on 15 cores) two
// engines take 1.8 s (3.4 s of processor time) against 2.4-2.6 s for the plain command on one
// thread: the reading itself, not the engine count, is then what costs. Enlarged 1.5x instead of
// 2x the dense screen took 0.63 s on 15 cores against 0.83 s (one round each, load 23-28), but
// the held-out sets read worse (0.21 % and 0.47 % errors against 0.15 % and 0.31 %), and
// `tessedit_do_invert` off saved nothing.
constexpr int maximumEngines = 8;
// A block of text higher than this many points is cut between two lines where the ink above and
// below is about equal, so that the engines finish together. Lower (40 points) cut more and
// read worse: 0.33 % errors on the tuning set against 0.25 %, for no time gained.
constexpr double tallestTilePoints = 200;
// Frames smaller than this many points each way are letters, such as a box-shaped zero.
constexpr double smallestFramePoints = 10;
// How far from the ground a pixel may be and still count as blank: faint text stays text.
constexpr int blankTolerance = 24;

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

// pixDestroy() wants the address of a pointer, which it sets to null; here that is only the
// deleter's own copy.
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
        // Leptonica counts a row in 32-bit words, not bytes: a row 10 pixels wide takes 3 words at
        // 8 bits per pixel.
        l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t value;
            if (image.format == PixelImage::Format::gray8) {
                value = source[x];
            } else {
                std::uint32_t word;
                // Copied rather than read through a cast pointer, since a row of bytes need not be
                // aligned for 32-bit access.
                std::memcpy(&word, source + static_cast<std::ptrdiff_t>(x) * 4, 4);
                value = luma(word);
            }
            // The macro places the byte where Leptonica expects it within the word, which on
            // little-endian machines is not plain byte order.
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
        // A picture one pixel high has the same top and bottom row, which must not count twice.
        if (height > 1)
            add(x, height - 1);
    }
    // Starts below the top row and stops above the bottom one, so the corners are counted once.
    for (l_int32 y = 1; y + 1 < height; ++y) {
        add(0, y);
        if (width > 1)
            add(width - 1, y);
    }
    std::size_t seen = 0;
    for (int value = 0; value < 256; ++value) {
        seen += histogram[static_cast<std::size_t>(value)];
        // Stops at the lower median: with four border pixels at 20 and four at 240, seen is 4 at
        // value 20 and 4 * 2 >= 8, so the answer is 20.
        if (seen * 2 >= count)
            return value;
    }
    return 255;
}

// Whether a connected piece of ink is a frame around its box: its box's edges nearly all ink,
// its inside nearly all ground. A letter touches its box at a few places only.
bool isFrame(Pix* piece, int width, int height)
{
    l_uint32 const* data = pixGetData(piece);
    l_int32 const wordsPerLine = pixGetWpl(piece);
    auto const inked = [&](int x, int y) {
        return GET_DATA_BIT(data + static_cast<std::ptrdiff_t>(y) * wordsPerLine, x) != 0;
    };
    int edge = 0;
    for (int x = 0; x < width; ++x)
        edge += inked(x, 0) + inked(x, height - 1);
    for (int y = 1; y + 1 < height; ++y)
        edge += inked(0, y) + inked(width - 1, y);
    l_int32 all = 0;
    pixCountPixels(piece, &all, nullptr);
    // Rounded corners leave a little of the edge out.
    return edge * 4 >= (2 * (width + height) - 4) * 3 && all * 2 < width * height;
}

// The frames drawn around text (buttons, text fields, the cells of a table) painted over with
// the ground: the engine read a frame as brackets and bars around its text, or took the framed
// text for a picture and left it out. capture/ui/bench/ocr.sh: dialogs 1.05 % errors before,
// 0.11 % after, all pictures 0.23 % and 0.09 %; no change in time.
void eraseFrames(Pix* picture, int ground, int smallestFrame)
{
    PixPtr ink(pixThresholdToBinary(picture, std::max(1, ground - blankTolerance)));
    if (!ink)
        return;
    PIXA* pieces = nullptr;
    BOXA* boxes = pixConnComp(ink.get(), &pieces, 8);
    if (!boxes || !pieces) {
        boxaDestroy(&boxes);
        pixaDestroy(&pieces);
        return;
    }
    for (l_int32 index = 0; index < boxaGetCount(boxes); ++index) {
        l_int32 x = 0, y = 0, width = 0, height = 0;
        boxaGetBoxGeometry(boxes, index, &x, &y, &width, &height);
        if (width < smallestFrame || height < smallestFrame)
            continue;
        PixPtr piece(pixaGetPix(pieces, index, L_CLONE));
        if (piece && isFrame(piece.get(), width, height))
            pixPaintThroughMask(picture, piece.get(), x, y, static_cast<l_uint32>(ground));
    }
    boxaDestroy(&boxes);
    pixaDestroy(&pieces);
}

// A rectangle of the grey picture as the engine reads it: dark on light, without frames,
// enlarged, with a margin of ground on every side.
PixPtr enginePicture(Pix* gray, double factor, Tile const& area)
{
    BOX* rectangle = boxCreate(area.left, area.top, area.right - area.left, area.bottom - area.top);
    PixPtr picture(pixClipRectangle(gray, rectangle, nullptr));
    boxDestroy(&rectangle);
    if (!picture)
        return nullptr;
    // Dark themes: the engine reads dark text on light ground far better, and faster.
    int ground = area.ground;
    if (ground < 128) {
        pixInvert(picture.get(), picture.get());
        ground = 255 - ground;
    }
    eraseFrames(picture.get(), ground,
        static_cast<int>(std::lround(smallestFramePoints * targetPixelsPerPoint / factor)));
    if (std::abs(factor - 1.0) > 1e-3) {
        auto const by = static_cast<l_float32>(factor);
        picture.reset(pixScale(picture.get(), by, by));
        if (!picture)
            return nullptr;
    }
    constexpr int pad = TesseractTextRecognizer::padding;
    return PixPtr(pixAddBorderGeneral(picture.get(), pad, pad, pad, pad, static_cast<l_uint32>(ground)));
}

GreyPicture greyOf(Pix* gray)
{
    GreyPicture picture;
    picture.width = static_cast<int>(pixGetWidth(gray));
    picture.height = static_cast<int>(pixGetHeight(gray));
    picture.grey.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    l_uint32 const* data = pixGetData(gray);
    l_int32 const wordsPerLine = pixGetWpl(gray);
    for (int y = 0; y < picture.height; ++y) {
        l_uint32 const* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        std::uint8_t* out
            = picture.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < picture.width; ++x)
            out[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
    }
    return picture;
}

double enlargement(double pixelsPerPoint)
{
    return pixelsPerPoint > 0 ? targetPixelsPerPoint / pixelsPerPoint : targetPixelsPerPoint;
}

// How a screen picture is cut into blocks for the engines, in points (pixels of an ordinary
// display). Measured on the dense-screen benchmark (capture/bench/recognition.sh).
TileRules tileRules(double pixelsPerPoint)
{
    auto const pixels
        = [&](double points) { return std::max(1, static_cast<int>(std::lround(points * pixelsPerPoint))); };
    TileRules rules;
    // A gutter between panes or wide table columns. Narrower cuts (16 points) parted table cells
    // and lost context: 0.21 % errors on the held-out set against 0.16 %.
    rules.columnGap = pixels(40);
    rules.ruleThickness = pixels(3);
    rules.rowGap = pixels(2);
    // Longer than the stroke of any letter on screen.
    rules.ruleLength = pixels(80);
    rules.tallest = pixels(tallestTilePoints);
    return rules;
}

// How far the engines reading the tiles of one picture have come, together: each tile counts
// by its ink.
struct SharedProgress {
    SharedProgress(std::vector<Tile> const& tiles, std::atomic<int>* combined)
        : perTile(tiles.size())
        , out(combined)
    {
        for (auto const& tile : tiles) {
            weights.push_back(tile.ink);
            total += tile.ink;
        }
    }
    void report(std::size_t tile, int percent)
    {
        perTile[tile].store(percent, std::memory_order_relaxed);
        if (!out || total <= 0)
            return;
        long long sum = 0;
        for (std::size_t index = 0; index < perTile.size(); ++index)
            sum += perTile[index].load(std::memory_order_relaxed) * weights[index];
        out->store(static_cast<int>(sum / total), std::memory_order_relaxed);
    }

    std::vector<std::atomic<int>> perTile;
    std::vector<long long> weights;
    long long total { 0 };
    std::atomic<int>* out;
};

// What the engine's per-word callback reads and writes: the engine knows how far it has come
// only in its monitor, and tells nobody, so the callback passes that on.
struct CancelState {
    std::atomic<bool> const* cancelled { nullptr };
    SharedProgress* progress { nullptr };
    std::size_t tile { 0 };
    tesseract::ETEXT_DESC const* monitor { nullptr };
};

bool shouldCancel(void* state, int /*words*/)
{
    auto const* cancel = static_cast<CancelState const*>(state);
    if (cancel->progress && cancel->monitor)
        cancel->progress->report(cancel->tile, cancel->monitor->progress);
    return cancel->cancelled && cancel->cancelled->load(std::memory_order_relaxed);
}

RecognizedFragment::Box normalisedBox(
    int left, int top, int right, int bottom, Tile const& tile, double factor, GreyPicture const& picture)
{
    constexpr int pad = TesseractTextRecognizer::padding;
    auto const fromEngine = [&](int at, int origin, double size) {
        return std::clamp((origin + (at - pad) / factor) / size, 0.0, 1.0);
    };
    double const minX = fromEngine(left, tile.left, picture.width);
    double const maxX = fromEngine(right, tile.left, picture.width);
    double const topDown = fromEngine(top, tile.top, picture.height);
    double const bottomDown = fromEngine(bottom, tile.top, picture.height);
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
        if (helper)
            helper->api.End();
    if (m_engine)
        m_engine->api.End();
}

std::unique_ptr<TesseractTextRecognizer::Engine> TesseractTextRecognizer::loadEngine()
{
    auto engine = std::make_unique<Engine>();
    if (engine->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    // The engine's own layout analysis stays: on tiles it costs no more than reading each as
    // one block (dense-screen benchmark: 594 ms against 593 ms, the same error rate), and it
    // keeps what is not text, such as a picture beside a name, out of the lines.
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
    // The engine's own chatter (the unset resolution, for one) is of no use to a user. A
    // setting of the whole engine library: set once, before any engine reads it.
    tesseract::TessBaseAPI settings;
    settings.SetVariable("debug_file", "/dev/null");
    m_engine = loadEngine();
    m_prepared = m_engine != nullptr;
    return *m_prepared;
}

PixelImage TesseractTextRecognizer::preparedImage(PixelImage const& image, double pixelsPerPoint)
{
    if (image.isNull())
        return {};
    PixPtr gray = grayPix(image);
    if (!gray)
        return {};
    Tile const whole { 0, 0, image.width, image.height, 0, borderMedian(gray.get()) };
    PixPtr prepared = enginePicture(gray.get(), enlargement(pixelsPerPoint), whole);
    if (!prepared)
        return {};
    PixelImage result;
    result.width = static_cast<int>(pixGetWidth(prepared.get()));
    result.height = static_cast<int>(pixGetHeight(prepared.get()));
    result.bytesPerLine = result.width;
    result.format = PixelImage::Format::gray8;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
    l_uint32* data = pixGetData(prepared.get());
    l_int32 wordsPerLine = pixGetWpl(prepared.get());
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            (*bytes)[static_cast<std::size_t>(y * result.width + x)] = static_cast<std::uint8_t>(
                GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wordsPerLine, x));
    result.bytes = std::move(bytes);
    return result;
}

namespace {

// A tile with `margin` pixels of the picture around its ink, as far as the picture goes. Cut
// right at the ink, the engine lost small marks at its edge (the point of "2.4", the dot before
// "jpg"): tuning set 0.25 % errors, with two pixels of margin 0.21 %.
Tile withMargin(Tile tile, int margin, GreyPicture const& picture)
{
    tile.left = std::max(0, tile.left - margin);
    tile.top = std::max(0, tile.top - margin);
    tile.right = std::min(picture.width, tile.right + margin);
    tile.bottom = std::min(picture.height, tile.bottom + margin);
    return tile;
}

enum class TileStatus { unread, read, failed, cancelled, timedOut };

struct TileReading {
    TileStatus status { TileStatus::unread };
    std::vector<RecognizedFragment> fragments;
};

// One picture cut into tiles, which the engines take one at a time, the inkiest first, until
// none is left or one has failed.
struct Reading {
    Pix* gray { nullptr };
    double factor { 1 };
    int margin { 0 };
    GreyPicture grey;
    std::vector<Tile> tiles;
    std::vector<std::size_t> inkiestFirst;
    RecognitionLimits limits;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::unique_ptr<SharedProgress> progress;
    std::vector<TileReading> results;
    std::atomic<std::size_t> next { 0 };
    std::atomic<bool> stopped { false };
};

TileStatus readTile(tesseract::TessBaseAPI& api, Reading& reading, std::size_t index)
{
    Tile const tile = withMargin(reading.tiles[index], reading.margin, reading.grey);
    CancelState cancelState { reading.limits.cancelled, reading.progress.get(), index, nullptr };
    if (shouldCancel(&cancelState, 0))
        return TileStatus::cancelled;
    tesseract::ETEXT_DESC monitor;
    if (reading.deadline) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *reading.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return TileStatus::timedOut;
        monitor.set_deadline_msecs(static_cast<int32_t>(left.count()));
    }
    PixPtr picture = enginePicture(reading.gray, reading.factor, tile);
    if (!picture)
        return TileStatus::failed;
    api.SetImage(picture.get());
    cancelState.monitor = &monitor;
    monitor.cancel = &shouldCancel;
    monitor.cancel_this = &cancelState;
    int const status = api.Recognize(&monitor);
    if (status != 0 || monitor.deadline_exceeded() || shouldCancel(&cancelState, 0)) {
        api.Clear();
        if (shouldCancel(&cancelState, 0))
            return TileStatus::cancelled;
        return monitor.deadline_exceeded() ? TileStatus::timedOut : TileStatus::failed;
    }
    auto& fragments = reading.results[index].fragments;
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
            fragments.push_back({ normalisedBox(left, top, right, bottom, tile, reading.factor, reading.grey),
                std::u16string(kept) });
        } while (lines->Next(level));
    }
    api.Clear();
    reading.progress->report(index, 100);
    return TileStatus::read;
}

void readTiles(tesseract::TessBaseAPI& api, Reading& reading)
{
    keepEngineOnThisThread();
    while (!reading.stopped.load(std::memory_order_relaxed)) {
        std::size_t const taken = reading.next.fetch_add(1, std::memory_order_relaxed);
        if (taken >= reading.inkiestFirst.size())
            return;
        std::size_t const index = reading.inkiestFirst[taken];
        reading.results[index].status = readTile(api, reading, index);
        if (reading.results[index].status != TileStatus::read)
            reading.stopped.store(true, std::memory_order_relaxed);
    }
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
    PixPtr gray = grayPix(image);
    if (!gray)
        return RecognitionError::failed;

    Reading reading;
    reading.gray = gray.get();
    reading.factor = enlargement(pixelsPerPoint);
    reading.grey = greyOf(gray.get());
    TileRules const rules = tileRules(pixelsPerPoint > 0 ? pixelsPerPoint : 1);
    reading.tiles = textTiles(reading.grey, borderMedian(gray.get()), rules);
    // No wider than the narrowest cut between two tiles, so no tile takes in its neighbour's ink.
    reading.margin = rules.rowGap;
    reading.limits = limits;
    if (limits.timeLimit)
        reading.deadline = std::chrono::steady_clock::now() + *limits.timeLimit;
    reading.progress = std::make_unique<SharedProgress>(reading.tiles, limits.progress);
    reading.results.resize(reading.tiles.size());
    reading.inkiestFirst.resize(reading.tiles.size());
    std::iota(reading.inkiestFirst.begin(), reading.inkiestFirst.end(), std::size_t { 0 });
    std::stable_sort(reading.inkiestFirst.begin(), reading.inkiestFirst.end(),
        [&](std::size_t a, std::size_t b) { return reading.tiles[a].ink > reading.tiles[b].ink; });

    // The tiles of a big picture are read on engines side by side; the fragments come together
    // as the lines of one picture.
    std::size_t const engines = std::max<std::size_t>(
        1, std::min({ usableCores(), static_cast<std::size_t>(maximumEngines), reading.tiles.size() }));
    readWithHelpers(engines - 1, [&](tesseract::TessBaseAPI& api) { readTiles(api, reading); });

    std::vector<RecognizedFragment> fragments;
    for (auto& result : reading.results) {
        switch (result.status) {
        case TileStatus::cancelled:
            return RecognitionError::cancelled;
        case TileStatus::timedOut:
            return RecognitionError::timedOut;
        case TileStatus::failed:
            return RecognitionError::failed;
        case TileStatus::unread:
        case TileStatus::read:
            break;
        }
    }
    if (reading.stopped)
        return RecognitionError::failed;
    for (auto& result : reading.results)
        std::move(result.fragments.begin(), result.fragments.end(), std::back_inserter(fragments));
    return fragments;
}

// The engines beyond the first are loaded the first time a picture has work for them, each on
// the thread that then reads with it, while the first engine has already begun; they are kept
// for the next picture. Loads side by side are safe: the one setting of the whole library
// (debug_file) is made once, before the first load, and the English model carries no settings
// file (combine_tessdata -d lists only the network, its word lists, character set and version),
// so a load writes only its own engine's settings. Seven loads at once take 83-93 ms, one alone
// 75-84 ms (a test program, load 10).
void TesseractTextRecognizer::readWithHelpers(
    std::size_t helpers, std::function<void(tesseract::TessBaseAPI&)> const& read)
{
    if (m_helpers.size() < helpers)
        m_helpers.resize(helpers);
    std::vector<std::thread> readers;
    for (std::size_t index = 0; index < helpers; ++index) {
        readers.emplace_back([this, index, &read] {
            auto& helper = m_helpers[index];
            if (!helper)
                helper = loadEngine();
            if (helper)
                read(helper->api);
        });
    }
    read(m_engine->api);
    for (auto& reader : readers)
        reader.join();
}

} // namespace wordloom
