// SPDX-License-Identifier: MIT
// The real engine on screenshots rendered for these tests.
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "capture/TextRecognition.h"
#include "platform/PictureFile.h"
#include "platform/tesseract/Gray.h"
#include "text/UsableCores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

// A test machine may be busy with other tests: only the time-limit test is about time.
RecognitionLimits const patient { 120s, nullptr };

// As the command-line filter reads it: grey, one byte per pixel, rows unpadded.
PixelImage fixture(char const* name)
{
    auto read = readImageFile(std::string(WORDLOOM_SOURCE_DIR) + "/platform/tesseract/tests/images/" + name,
        [](int, int) { return std::nullopt; });
    EXPECT_TRUE(std::holds_alternative<PixelImage>(read)) << name;
    return std::holds_alternative<PixelImage>(read) ? std::get<PixelImage>(read) : PixelImage {};
}

// The same grey picture with rows padded to a multiple of 16 bytes.
PixelImage asPaddedGray(PixelImage const& image)
{
    PixelImage gray { image.width, image.height, (image.width + 15) / 16 * 16, PixelImage::Format::gray8,
        {} };
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(gray.bytesPerLine * gray.height), std::uint8_t { 0x55 });
    for (int y = 0; y < image.height; ++y)
        std::memcpy(
            bytes->data() + y * gray.bytesPerLine, image.row(y), static_cast<std::size_t>(image.width));
    gray.bytes = std::move(bytes);
    return gray;
}

// The same grey picture as a screen capture hands it over: 32-bit colour.
PixelImage asColour(PixelImage const& image)
{
    PixelImage colour { image.width, image.height, image.width * 4, PixelImage::Format::xrgb32, {} };
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(colour.bytesPerLine * colour.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t grey = image.row(y)[x];
            std::uint32_t pixel = 0xff000000u | grey << 16 | grey << 8 | grey;
            std::memcpy(bytes->data() + y * colour.bytesPerLine + x * 4, &pixel, 4);
        }
    }
    colour.bytes = std::move(bytes);
    return colour;
}

// The picture repeated in a grid: a lot of text.
PixelImage tiled(PixelImage const& image, int across, int down)
{
    int const rowBytes = image.width * PixelImage::bytesPerPixel(image.format);
    PixelImage big { image.width * across, image.height * down, rowBytes * across, image.format, {} };
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(big.bytesPerLine * big.height));
    for (int y = 0; y < big.height; ++y)
        for (int tile = 0; tile < across; ++tile)
            std::memcpy(bytes->data() + y * big.bytesPerLine + tile * rowBytes, image.row(y % image.height),
                static_cast<std::size_t>(rowBytes));
    big.bytes = std::move(bytes);
    return big;
}

std::size_t threadsOfThisProcess()
{
    std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator {}));
}

class TesseractTextRecognizerTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so an engine that cannot start shows up here.
    static void SetUpTestSuite() { ASSERT_TRUE(recognizer().prepare()); }
    static TesseractTextRecognizer& recognizer()
    {
        // Created on first use and shared by the whole suite, so whatever state one test leaves in
        // the engine is what the next one meets.
        static TesseractTextRecognizer instance;
        return instance;
    }
};

TEST_F(TesseractTextRecognizerTest, ReadsLightAndDarkScreenshotsAtEitherScale)
{
    struct Case {
        char const* file;
        double pixelsPerPoint;
        char16_t const* text;
    } cases[] = {
        { "light.png", 1,
            u"Save changes to report.txt before closing?\nYour changes will be lost if you don't save "
            u"them." },
        { "dark-2x.png", 2, u"Open the link: https://example.com/a?b=1\nThen press Continue." },
        { "blank.png", 1, u"" },
        // Colour, and the same colours through a palette: dark blue on light yellow.
        { "light-tinted.png", 1,
            u"Save changes to report.txt before closing?\nYour changes will be lost if you don't save "
            u"them." },
        { "light-tinted-palette.png", 1,
            u"Save changes to report.txt before closing?\nYour changes will be lost if you don't save "
            u"them." },
        // Buttons drawn as frames, under a line of 12-pixel text: the frames are no text, and
        // with them the engine took the buttons for pictures and left their labels out.
        { "framed-buttons.png", 1, u"Replace IMG_2231.jpg (2.4 MB)?\nSkip Keep Both Replace" },
        // A dark terminal beside a light window, in 12-pixel text: each is read on its own
        // ground. Read as one light picture, the terminal's lines were lost.
        { "light-and-dark-panes.png", 1,
            u"Save changes to report.txt $ ls -lh ~/Pictures\nbefore closing? IMG_2231.jpg 2.4M\nSize: 2.4 "
            u"MB "
            u"IMG_2232.jpg 3.1M\nModified 09:41 total 5.5M" },
    };
    for (auto const& c : cases) {
        auto result = performTextRecognition(recognizer(), fixture(c.file), c.pixelsPerPoint, patient);
        EXPECT_EQ(result, TextRecognitionResult(c.text)) << c.file;
    }
    for (auto const& picture : { asPaddedGray(fixture("light.png")), asColour(fixture("light.png")) })
        EXPECT_EQ(
            performTextRecognition(recognizer(), picture, 1, patient), TextRecognitionResult(cases[0].text));
}

// A file is read as the grey the engine is given, whichever way its colours are stored.
TEST(ImageFileTest, AColourAndAPalettePictureGiveTheSameGrey)
{
    auto colour = fixture("light-tinted.png");
    auto palette = fixture("light-tinted-palette.png");
    ASSERT_EQ(colour.format, PixelImage::Format::gray8);
    ASSERT_EQ(palette.format, PixelImage::Format::gray8);
    ASSERT_EQ(*colour.bytes, *palette.bytes);
    // The corner is light yellow: red 246, green 246, blue 220.
    EXPECT_EQ(colour.row(0)[0], grayOf(246, 246, 220));
}

// Calls recognize() directly, because the comparison needs the fragments with their boxes and not
// the joined text. If the outcome holds something else, std::get throws and the test fails.
TEST_F(TesseractTextRecognizerTest, LinesComeWithBoxesNormalisedToTheImageFromTheBottomLeft)
{
    auto outcome = recognizer().recognize(fixture("light.png"), 1, patient);
    auto const& lines = std::get<std::vector<RecognizedFragment>>(outcome);
    ASSERT_EQ(lines.size(), 2u);
    auto const& top = lines[0].boundingBox;
    auto const& bottom = lines[1].boundingBox;
    // With y growing upwards, the first line has the larger y. The factor 0.8 lets the boxes
    // overlap by a fifth of the lower one's height.
    EXPECT_GT(top.y, bottom.y + bottom.height * 0.8);
    for (auto const& box : { top, bottom }) {
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.width, 1.0 + 1e-9);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.height, 1.0 + 1e-9);
        // Two lines of 13-pixel text in a 47-pixel picture.
        EXPECT_NEAR(box.height, 0.3, 0.12);
        EXPECT_LT(box.x, 0.1);
    }
}

TEST_F(TesseractTextRecognizerTest, PreparedPicturesAreTwoPixelsPerPointDarkOnLightWithAMargin)
{
    auto light = fixture("light.png");
    auto preparedLight = TesseractTextRecognizer::preparedImage(light, 1);
    // One pixel per point is doubled, and 40 is the padding of 20 on both sides: a width of 300
    // would become 640.
    EXPECT_EQ(preparedLight.width, light.width * 2 + 40);
    EXPECT_EQ(preparedLight.height, light.height * 2 + 40);

    auto dark = fixture("dark-2x.png");
    auto preparedDark = TesseractTextRecognizer::preparedImage(dark, 2);
    // At two pixels per point the picture already has the wanted scale, so only the margin is
    // added.
    EXPECT_EQ(preparedDark.width, dark.width + 40);
    EXPECT_EQ(preparedDark.format, PixelImage::Format::gray8);
    // The background (0x1e) became light, margin included.
    EXPECT_EQ(preparedDark.row(0)[0], 0xff - 0x1e);
    // Pixel (30, 30) lies 10 pixels inside the picture, past the margin of 20, while (0, 0) above
    // is in the margin itself. Both must be 0xe1.
    EXPECT_EQ(preparedDark.row(30)[30], 0xff - 0x1e);
}

TEST_F(TesseractTextRecognizerTest, ARecognitionStopsAtItsTimeLimitOrWhenCancelled)
{
    // 24 copies of the picture are far more text than can be read in the one millisecond allowed
    // below.
    auto page = tiled(fixture("light.png"), 2, 12);
    RecognitionLimits tight { 1ms, nullptr };
    EXPECT_EQ(performTextRecognition(recognizer(), page, 1, tight),
        TextRecognitionResult(RecognitionError::timedOut));

    // The flag is set before the call starts, and the 60-second limit is long enough that
    // cancelling is what ends the run. The limits hold only a pointer, so the flag must outlive
    // the call.
    std::atomic<bool> cancelled { true };
    RecognitionLimits cancelling { 60s, &cancelled };
    EXPECT_EQ(performTextRecognition(recognizer(), page, 1, cancelling),
        TextRecognitionResult(RecognitionError::cancelled));

    // The engine is fine afterwards.
    EXPECT_EQ(performTextRecognition(recognizer(), fixture("light.png"), 1, patient),
        TextRecognitionResult(u"Save changes to report.txt before closing?\nYour changes will be lost if you "
                              u"don't save them."));
}

TEST_F(TesseractTextRecognizerTest, TheEngineSaysHowFarItHasCome)
{
    std::atomic<int> progress { -1 };
    std::atomic<int> highest { -1 };
    std::atomic<bool> finished { false };
    RecognitionLimits const limits { std::nullopt, nullptr, &progress };
    auto const page = tiled(fixture("light.png"), 2, 6);
    // What a reader on another thread sees while the engine works.
    std::thread watcher([&] {
        while (!finished) {
            highest = std::max(highest.load(), progress.load());
            std::this_thread::sleep_for(1ms);
        }
    });
    auto const result = performTextRecognition(recognizer(), page, 1, limits);
    finished = true;
    watcher.join();
    EXPECT_TRUE(std::holds_alternative<std::u16string>(result));
    EXPECT_GT(highest.load(), 0) << "nothing was reported while it ran";
    EXPECT_LE(progress.load(), 100);
}

// A tall page goes to several engines at once, each reading tiles cut where rows are blank, and
// comes back as one text in reading order, every line once.
TEST_F(TesseractTextRecognizerTest, ATallPageIsReadInTilesSideBySideAsOneText)
{
    if (usableCores() < 2)
        GTEST_SKIP() << "one core: one engine reads every tile";
    auto const page = tiled(fixture("light.png"), 1, 16);
    std::u16string expected;
    for (int copy = 0; copy < 16; ++copy) {
        expected += copy ? u"\n" : u"";
        expected += u"Save changes to report.txt before closing?\nYour changes will be lost if you don't "
                    u"save them.";
    }
    std::size_t const before = threadsOfThisProcess();
    std::atomic<std::size_t> most { before };
    std::atomic<bool> finished { false };
    std::thread watcher([&] {
        while (!finished) {
            most = std::max(most.load(), threadsOfThisProcess());
            std::this_thread::sleep_for(2ms);
        }
    });
    auto const result = performTextRecognition(recognizer(), page, 1, patient);
    finished = true;
    watcher.join();
    EXPECT_EQ(result, TextRecognitionResult(expected));
    // The watcher itself, and at least one more reader beside this thread.
    EXPECT_GE(most.load(), before + 2) << "read by one engine";
}

// The engine would start a team of OpenMP threads of its own, which only slow the recognition
// down; keeping it to one thread must not need a setting in the environment (which every
// program started from ours would inherit).
TEST_F(TesseractTextRecognizerTest, ARecognitionStartsNoThreadsOfItsOwn)
{
    ASSERT_EQ(std::getenv("OMP_THREAD_LIMIT"), nullptr) << "run without the limit: it is what is tested";
    auto const page = tiled(fixture("light.png"), 2, 4);
    std::size_t before = 0;
    std::size_t during = 0;
    std::thread recognition([&] {
        before = threadsOfThisProcess();
        auto const result = performTextRecognition(recognizer(), page, 1, patient);
        // An OpenMP team outlives its parallel region, idle, until its thread ends.
        during = threadsOfThisProcess();
        EXPECT_TRUE(std::holds_alternative<std::u16string>(result));
    });
    recognition.join();
    EXPECT_EQ(during, before);
}

} // namespace
} // namespace wordloom
