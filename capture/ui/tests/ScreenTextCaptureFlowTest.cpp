// SPDX-License-Identifier: MIT
// The coordinator from the end of a drag to the clipboard, with the screens and the
// recogniser scripted: what reaches the clipboard, the history and the status message, and
// what is logged, for each way a capture can end.
#include "capture/CaptureHistory.h"
#include "capture/ui/QtScreens.h"
#include "capture/ui/ScreenTextCaptureCoordinator.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/QtRewriteRunner.h"
#include "engine/TextTransformer.h"
#include "platform/SettingsPanes.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "platform/null/NullDisplayCapabilities.h"
#include "settings/AppSettings.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/X11TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

using testing::pumpUntil;

// Says no to every request: no pane opens, none exists and the location is empty, so no capture in
// these tests can lead out to a real settings window.
class NoPanes final : public SettingsPaneOpener {
public:
    bool openSettingsPane(SettingsPane) override { return false; }
    bool hasSettingsPane(SettingsPane) const override { return false; }
    std::u16string settingsPaneLocation(SettingsPane) const override { return {}; }
};

// Makes an all-white picture of the screen at its own pixels. The geometry is in points, so both
// sides are multiplied by the scale: 1280 × 800 points at a ratio of 1.5 give 1920 × 1200 pixels.
PixelImage whiteScreen(QScreen const* screen)
{
    int width = qRound(screen->geometry().width() * screen->devicePixelRatio());
    int height = qRound(screen->geometry().height() * screen->devicePixelRatio());
    // Four bytes a pixel and no padding, so a row is width * 4 bytes long. The third value must
    // agree with the buffer's size, or rows would be read from the wrong place.
    return { width, height, width * 4, PixelImage::Format::xrgb32,
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width * height * 4), 0xff) };
}

// Resident memory of this process in megabytes.
double residentMegabytes()
{
    // The first two numbers in statm are the total and the resident size, counted in pages. If the
    // file cannot be read, both stay 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    long total = 0;
    long resident = 0;
    statm >> total >> resident;
    // From pages to megabytes: 25600 pages of 4096 bytes are 100 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Scripts a successful recognition with one fragment for each text, stacked down the picture in
// the order given.
RecognitionOutcome lines(std::vector<std::u16string> texts)
{
    std::vector<RecognizedFragment> fragments;
    // The first text lies at 0.8 and the second at 0.6. The test that expects "Total:" before "42"
    // relies on the larger y being read first. After five texts y has reached the bottom, so a
    // sixth would fall below zero.
    double y = 0.8;
    for (auto& text : texts) {
        fragments.push_back({ { 0.1, y, 0.6, 0.1 }, std::move(text) });
        y -= 0.2;
    }
    return fragments;
}

// Each test scripts the recogniser, makes a selection and then looks at the clipboard, the
// histories, the message and the log. The members are built from one another in declaration order
// and destroyed in reverse, so a new member must come after those it uses and before those that
// use it.
class ScreenTextCaptureFlowTest : public ::testing::Test {
protected:
    ScreenTextCaptureFlowTest()
    {
        auto* screen = QGuiApplication::primaryScreen();
        // The scripted picture carries the name and scale of the real primary screen, since the
        // selections below are worked out from that screen's frame.
        grabber.setSnapshots(
            { { screen->name().toStdString(), screen->devicePixelRatio(), whiteScreen(screen) } });
        coordinator.setLog([this](char const* text) { logged.emplace_back(text); });
        // Counts finished captures, whatever their result. The waits look for exactly 1, so a test
        // that captures again must first set it back to 0.
        QObject::connect(&coordinator, &ScreenTextCaptureCoordinator::captureEnded, [this] { ++ended; });
        // A known text to start from: finding it on the clipboard later shows that nothing was
        // copied, and finding it in the history shows that a copy saved what it replaced.
        clipboard.writePlainText(u"before");
    }

    // A drag of 200 × 60 points in the middle of the main screen.
    void dragAndWait()
    {
        // Taken before the start, so that the check below also holds for a second or later drag in
        // the same test.
        int grabs = grabber.grabCount();
        coordinator.beginCapture();
        // A failed ASSERT in here leaves only this helper. The test that called it goes on with
        // its own checks.
        ASSERT_TRUE(coordinator.isActive());
        ScreenRect frame = globalFrame(QGuiApplication::primaryScreen());
        ScreenPoint start { frame.midX() - 100, frame.midY() + 30 };
        ScreenPoint end { frame.midX() + 100, frame.midY() - 30 };
        // Hands the overlay a finished selection directly, so no pointer events are needed.
        coordinator.overlay().finishSelection(start, end, frame);
        // Still capturing: another start changes nothing.
        coordinator.beginCapture();
        EXPECT_EQ(grabber.grabCount(), grabs + 1);
        // The result arrives through the event loop, so the loop has to run while the test waits.
        ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 5s));
    }
    QString shownMessage()
    {
        // With no message on screen the result is an empty string, which tests compare with
        // QString() to show that the message is gone.
        auto* panel = coordinator.hud().currentPanel();
        return panel ? panel->message() : QString();
    }

    MemoryUserDefaults defaults;
    AppSettings settings { defaults };
    MemoryPasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    ClipboardMonitor monitor { pasteboard, clipboard, settings };
    QtRewriteRunner runner { monitor };
    // The options are asked for through a callback and not passed as a value, so the settings are
    // read at the time of the call.
    ClipboardRewrite rewrite { clipboard, history, runner, [this] { return settings.protectionOptions(); } };
    CaptureHistory captures { defaults };
    MemoryScreenGrabber grabber;
    MemoryTextRecognizer recognizer;
    NoPanes panes;
    NullDisplayCapabilities display;
    ScreenTextCaptureCoordinator coordinator { { grabber, recognizer, rewrite, captures, settings, defaults,
        panes, display } };
    std::vector<std::string> logged;
    int ended { 0 };
};

TEST_F(ScreenTextCaptureFlowTest, RecognisedTextGoesToTheClipboardAndTheHistory)
{
    recognizer.answerNext(lines({ u"Total:", u"42" }));
    dragAndWait();
    // Two fragments at different heights become two lines, joined with a line break.
    EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional<std::u16string>(u"Total:\n42"));
    EXPECT_EQ(history.savedText(), std::optional<std::u16string>(u"before"));
    ASSERT_EQ(captures.items().size(), 1u);
    EXPECT_EQ(captures.items().front().text, u"Total:\n42");
    EXPECT_EQ(shownMessage(), QStringLiteral("Text copied"));
    EXPECT_TRUE(logged.empty());
    // The region of 200 × 60 points, at the screen's own pixels.
    double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_EQ(recognizer.calls().size(), 1u);
    // At a ratio of 1.5 the 200 × 60 points are 300 × 90 pixels. The recogniser gets that cut-out
    // and not the whole screen.
    EXPECT_EQ(recognizer.calls()[0].width, qRound(200 * ratio));
    EXPECT_EQ(recognizer.calls()[0].height, qRound(60 * ratio));
    EXPECT_EQ(recognizer.calls()[0].pixelsPerPoint, ratio);
    EXPECT_FALSE(grabber.lastWindowsJustLeft());
}

TEST_F(ScreenTextCaptureFlowTest, SmartCaseOnlyForCapitalsAndOnlyWhenSwitchedOn)
{
    // The expected text comes from the engine itself, with the same protection options as the
    // settings, so this test does not depend on the exact rules of Smart Case.
    TextTransformer transformer;
    transformer.protectionOptions = settings.protectionOptions();
    std::u16string const shouted = u"PLEASE RESTART THE SERVER";
    std::u16string const calmed = transformer.transform(shouted, TextTransformKind::smartCase);
    // If Smart Case left this text as it is, the first two rows below would expect the same result
    // and could not tell the switch on from off.
    ASSERT_NE(calmed, shouted);
    struct Case {
        bool setting;
        std::u16string recognised;
        std::u16string copied;
    } cases[] = {
        { true, shouted, calmed },
        { false, shouted, shouted },
        { true, u"OK GO", u"OK GO" }, // four letters never count
        { true, u"Mostly lower case", u"Mostly lower case" },
    };
    for (auto const& c : cases) {
        settings.setApplySmartCaseToAllCapsCaptures(c.setting);
        recognizer.answerNext(lines({ c.recognised }));
        // Left at 1 from the round before, it would end the wait in dragAndWait at once, before
        // this capture had its result.
        ended = 0;
        dragAndWait();
        EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional(c.copied)) << c.setting;
        // The history gets one more item in each round. The one at the front has to be this
        // round's, with the text as copied and not as recognised.
        EXPECT_EQ(captures.items().front().text, c.copied);
    }
}

TEST_F(ScreenTextCaptureFlowTest, NothingRecognisedLeavesClipboardAndHistoryAlone)
{
    // There are fragments, but they hold only white space, which counts as no text at all.
    recognizer.answerNext(lines({ u"  ", u"\n" }));
    dragAndWait();
    EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional<std::u16string>(u"before"));
    EXPECT_FALSE(history.savedText());
    EXPECT_TRUE(captures.items().empty());
    EXPECT_EQ(shownMessage(), QStringLiteral("No text detected"));
    // Finding no text is an ordinary end with its own message, not a failure, so nothing is
    // logged.
    EXPECT_TRUE(logged.empty());
}

TEST_F(ScreenTextCaptureFlowTest, FailuresShowTheMessageAndLogTheirFixedTexts)
{
    recognizer.answerNext(RecognitionError::timedOut);
    dragAndWait();
    EXPECT_EQ(shownMessage(), QStringLiteral("Couldn't capture text"));
    // The log line gives a general category and says nothing about the time limit as the cause.
    EXPECT_EQ(logged, std::vector<std::string> { "Capture failed: captureOrRecognition" });

    // A screen whose picture could not be taken.
    logged.clear();
    ended = 0;
    auto* screen = QGuiApplication::primaryScreen();
    // The screen is listed by name but has an empty picture. The capture still starts, as
    // dragAndWait asserts, and the failure comes out once a region is selected.
    grabber.setSnapshots({ { screen->name().toStdString(), screen->devicePixelRatio(), {} } });
    dragAndWait();
    EXPECT_EQ(shownMessage(), QStringLiteral("Couldn't capture text"));
    // The missing picture logs a line of its own before the general one, which is what sets it
    // apart in the log from the timeout above.
    EXPECT_EQ(logged,
        (std::vector<std::string> { "Screenshot capture failed", "Capture failed: captureOrRecognition" }));
    EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional<std::u16string>(u"before"));
    EXPECT_TRUE(captures.items().empty());
}

// A big region of dense text may take the engine many seconds: it gets them, with no deadline,
// and after a second the status message says how far it has come until the text is copied.
TEST_F(ScreenTextCaptureFlowTest, ALongRecognitionHasNoDeadlineAndShowsHowFarItHasCome)
{
    // Starts as true so that the check at the end fails if the hook never runs. Both flags are
    // atomic because the recognition runs apart from the test's thread, which goes on pumping
    // events.
    std::atomic<bool> hadDeadline { true };
    std::atomic<bool> release { false };
    // Holds the recognition open until the test releases it or the capture is cancelled. It refers
    // to the test's locals, so the recognition has to be over before they go.
    recognizer.setDuringRecognition([&](RecognitionLimits const& limits) {
        hadDeadline = limits.timeLimit.has_value();
        if (limits.progress)
            limits.progress->store(42);
        // An upper limit, so that a test that fails before the release does not hang for good.
        auto const until = std::chrono::steady_clock::now() + 20s;
        while (!release && !limits.cancelled->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
    });
    recognizer.answerNext(lines({ u"Quarterly report" }));
    // dragAndWait is no use here: it returns when the capture has ended, and this test has to look
    // while it is still going on.
    coordinator.beginCapture();
    ScreenRect frame = globalFrame(QGuiApplication::primaryScreen());
    coordinator.overlay().finishSelection(
        { frame.midX() - 100, frame.midY() + 30 }, { frame.midX() + 100, frame.midY() - 30 }, frame);

    // The 42 stored by the hook has to come out as 42%. Five seconds leave room for the second
    // that passes before progress is shown.
    EXPECT_TRUE(pumpUntil([&] { return shownMessage() == QStringLiteral("Recognizing text\u2026 42%"); }, 5s))
        << shownMessage().toStdString();
    // It stays while the recognition goes on, past the 1.6 seconds of an ordinary message.
    testing::pumpFor(2s);
    EXPECT_EQ(shownMessage(), QStringLiteral("Recognizing text\u2026 42%"));
    release = true;
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 5s));
    EXPECT_FALSE(hadDeadline);
    EXPECT_TRUE(pumpUntil([&] { return shownMessage() == QStringLiteral("Text copied"); }, 3s));
    EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional<std::u16string>(u"Quarterly report"));
}

TEST_F(ScreenTextCaptureFlowTest, QuittingDuringALongRecognitionTakesItsProgressAway)
{
    recognizer.setDuringRecognition([&](RecognitionLimits const& limits) {
        auto const until = std::chrono::steady_clock::now() + 20s;
        // No release here: apart from the time limit, cancelling is the one thing that ends this
        // recognition.
        while (!limits.cancelled->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
    });
    coordinator.beginCapture();
    ScreenRect frame = globalFrame(QGuiApplication::primaryScreen());
    coordinator.overlay().finishSelection(
        { frame.midX() - 100, frame.midY() + 30 }, { frame.midX() + 100, frame.midY() - 30 }, frame);
    // Only the start is compared, because this hook stores no progress and the rest of the message
    // is not fixed.
    ASSERT_TRUE(pumpUntil([&] { return shownMessage().startsWith(QStringLiteral("Recognizing text")); }, 5s));
    coordinator.cancelActiveCapture();
    // Checked with no events pumped in between: cancelling has to end the capture and take the
    // message away before it returns.
    EXPECT_FALSE(coordinator.isActive());
    EXPECT_EQ(shownMessage(), QString());
    // Time for anything the stopped recognition still sends, which must not bring the message back
    // or change the clipboard.
    testing::pumpFor(500ms);
    EXPECT_EQ(shownMessage(), QString());
    EXPECT_EQ(clipboard.readText(ReadMode::strict), std::optional<std::u16string>(u"before"));
}

TEST_F(ScreenTextCaptureFlowTest, TheFrozenScreenIsFreedWhenTheCaptureEnds)
{
    if (testing::builtWithSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident, so memory cannot tell";
    // A frame far above the allocator's reuse sizes: it is handed back to the system when freed.
    constexpr int side = 4000;
    // 4000 × 4000 × 4 bytes are about 61 MB. The checks below use half of that, about 30.5 MB,
    // which leaves room for other changes in memory on both sides.
    constexpr double frameMegabytes = side * side * 4 / (1024.0 * 1024.0);
    auto* screen = QGuiApplication::primaryScreen();
    // This buffer stays alive for the whole test. Filling it makes its pages resident before the
    // first measurement, so the growth measured below is memory taken on top of it.
    PixelImage frame { side, side, side * 4, PixelImage::Format::xrgb32,
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(side) * side * 4, 0xff) };
    grabber.setSnapshots({ { screen->name().toStdString(), 1.0, frame } });
    ScreenRect const screenFrame = globalFrame(screen);
    auto const select = [&] {
        coordinator.overlay().finishSelection({ screenFrame.midX() - 100, screenFrame.midY() + 30 },
            { screenFrame.midX() + 100, screenFrame.midY() - 30 }, screenFrame);
    };
    auto const escape = [&] { coordinator.overlay().cancel(); };
    // std::function gives the two lambdas one common type, which the list needs. Each round ends
    // the capture in its own way and must give the memory back.
    for (auto const& [name, end] : { std::pair { "selected", std::function<void()>(select) },
             std::pair { "cancelled", std::function<void()>(escape) } }) {
        recognizer.answerNext(lines({ u"text" }));
        ended = 0;
        double const before = residentMegabytes();
        coordinator.beginCapture();
        ASSERT_TRUE(pumpUntil([&] { return coordinator.overlay().isPresented(); }, 3s));
        // Without this check the one after the capture could pass because nothing large had ever
        // been allocated.
        EXPECT_GT(residentMegabytes() - before, frameMegabytes / 2) << name << ": the overlay shows a copy";
        end();
        ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 5s)) << name;
        // Polled and not read once, as the memory may be given back only after further events have
        // been handled.
        EXPECT_TRUE(pumpUntil([&] { return residentMegabytes() - before < frameMegabytes / 2; }, 3s))
            << name << ": still held after the capture, in MB: " << residentMegabytes() - before;
    }
}

TEST_F(ScreenTextCaptureFlowTest, TooSmallADragEndsSilently)
{
    coordinator.beginCapture();
    ScreenRect frame = globalFrame(QGuiApplication::primaryScreen());
    ScreenPoint start { frame.midX(), frame.midY() };
    // 7.99 is just under the least side of 8 points. The height of 50 would be enough, so one
    // short side is all it takes to drop the selection.
    coordinator.overlay().finishSelection(start, { start.x + 7.99, start.y + 50 }, frame);
    // No wait here: the capture ends inside finishSelection, without the recogniser being asked
    // and without a message.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(coordinator.isActive());
    EXPECT_TRUE(recognizer.calls().empty());
    EXPECT_FALSE(coordinator.hud().currentPanel());
    // The overlay's callbacks ran once: a late Escape changes nothing.
    coordinator.overlay().cancel();
    EXPECT_EQ(ended, 1);
}

TEST_F(ScreenTextCaptureFlowTest, NoCaptureStartsWhileAPromptWaitsForItsAnswer)
{
    QDialog prompt;
    // Set before the dialog is shown, because Qt does not apply a change of modality to a window
    // that is already visible.
    prompt.setWindowModality(Qt::ApplicationModal);
    prompt.show();
    ASSERT_TRUE(pumpUntil([] { return QApplication::activeModalWidget() != nullptr; }, 3s));
    coordinator.beginCapture();
    EXPECT_FALSE(coordinator.isActive());
    // Refused before any picture was taken, not merely before the overlay came up.
    EXPECT_EQ(grabber.grabCount(), 0);
    EXPECT_TRUE(prompt.isVisible());
    prompt.hide();
    // Hiding the prompt is enough to allow captures again. This one is cancelled below so that the
    // test does not end with the overlay up.
    coordinator.beginCapture();
    EXPECT_TRUE(coordinator.isActive());
    coordinator.cancelActiveCapture();
}

} // namespace
} // namespace wordloom
