// SPDX-License-Identifier: MIT
// Capture Text from Screen for real: another program shows known text, xdotool drags over it
// on the overlay, the X11 clipboard then holds that text.
#include "capture/CaptureHistory.h"
#include "capture/ScreenGeometry.h"
#include "capture/ui/QtScreens.h"
#include "capture/ui/ScreenTextCaptureCoordinator.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/QtRewriteRunner.h"
#include "engine/TextTransformer.h"
#include "platform/SettingsPanes.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "platform/x11/X11Compositing.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "settings/AppSettings.h"
#include "testsupport/ButtonFace.h"
#include "testsupport/StallProbe.h"
#include "testsupport/X11TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <mutex>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using testing::pumpFor;
using testing::pumpUntil;
using testing::xdotool;

// Reads the recognizer's input on the way through, so a test can check the captured size.
class RecordingRecognizer final : public TextRecognizer {
public:
    bool prepare() override { return m_real.prepare(); }
    RecognitionOutcome recognize(
        PixelImage const& image, double pixelsPerPoint, RecognitionLimits const& limits) override
    {
        {
            // The lock covers just these two fields and is gone before the recognition starts, so
            // last() does not have to wait for the engine to finish.
            std::lock_guard lock(m_mutex);
            m_lastSize = { image.width, image.height };
            m_lastScale = pixelsPerPoint;
        }
        return m_real.recognize(image, pixelsPerPoint, limits);
    }
    // Returns copies made under one lock, so that size and scale belong to the same call. Before
    // the first recognition all the values are 0.
    std::pair<std::pair<int, int>, double> last()
    {
        std::lock_guard lock(m_mutex);
        return { m_lastSize, m_lastScale };
    }

private:
    TesseractTextRecognizer m_real;
    std::mutex m_mutex;
    std::pair<int, int> m_lastSize;
    double m_lastScale { 0 };
};

// Notes which panes were asked for and reports success without opening anything. A test sets
// hasPanes to false to stand for a desktop that has no such pane.
class CountingPanes final : public SettingsPaneOpener {
public:
    bool openSettingsPane(SettingsPane pane) override
    {
        opened.push_back(pane);
        return true;
    }
    bool hasSettingsPane(SettingsPane) const override { return hasPanes; }
    std::u16string settingsPaneLocation(SettingsPane) const override { return {}; }
    std::vector<SettingsPane> opened;
    bool hasPanes { true };
};

// The window with known text, in another process.
class TextWindow {
public:
    // Starts the program and waits until it has printed where its text lies, or has stopped
    // running, for at most 15 seconds. Tests then check textRect().isValid() before they use it.
    TextWindow(int pixelSize, QStringList lines, bool dark = false)
    {
        QStringList arguments { QString::number(pixelSize) };
        if (dark)
            arguments << QStringLiteral("dark");
        arguments << lines;
        m_process.start(QStringLiteral(WORDLOOM_CAPTURE_TEXT_WINDOW), arguments);
        pumpUntil([&] { return m_output.contains(QLatin1String("text ")) || !readMore(); }, 15s);
        // Takes what follows the first "text " up to the end of that line and splits it at the
        // spaces: "text 100 80 300 40" gives a rectangle at 100, 80 that is 300 wide and 40 high.
        auto line = m_output.section(QLatin1String("text "), 1)
                        .section(QLatin1Char('\n'), 0, 0)
                        .split(QLatin1Char(' '));
        // With anything other than four values the rectangle stays null, and so not valid.
        if (line.size() == 4)
            m_textRect = QRect(line[0].toInt(), line[1].toInt(), line[2].toInt(), line[3].toInt());
    }
    ~TextWindow()
    {
        // Asks the program to quit and gives it three seconds, so that its window does not stay on
        // screen under the next test.
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    // In X pixels.
    QRect textRect() const { return m_textRect; }
    // Fetches what has been printed since the last call first, so a test can poll it for the
    // clicks and keys the window reports.
    QString output()
    {
        readMore();
        return m_output;
    }

private:
    bool readMore()
    {
        // Waits 5 ms at most, so a caller that polls this keeps its own event loop going. The
        // output is read before the state is looked at, so the last words of a program that has
        // just ended are kept.
        m_process.waitForReadyRead(5);
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.state() != QProcess::NotRunning;
    }

    QProcess m_process;
    QString m_output;
    QRect m_textRect;
};

// The pasteboard, the screen grabber and the recogniser are the real ones. Only the stored
// defaults stay in memory, so the user's own settings are not touched. As the members are built
// from one another, their order matters.
class ScreenTextCaptureX11Test : public ::testing::Test {
protected:
    ScreenTextCaptureX11Test()
    {
        coordinator.setLog([this](char const* text) { logged.emplace_back(text); });
        QObject::connect(&coordinator, &ScreenTextCaptureCoordinator::captureEnded, [this] { ++ended; });
    }

    void setClipboard(QString const& text)
    {
        clipboard.writePlainText(text.toStdU16String());
        // Lets the events that follow the write be handled before the test goes on.
        pumpFor(50ms);
    }
    // Asks from outside this process, so the test sees what another program would paste. A failed
    // read gives an empty string, which does not match the texts expected here.
    QString clipboardFromAnotherClient()
    {
        return QString::fromUtf8(testing::readClipboardFromOutside().value_or(QByteArray()));
    }
    bool overlayReady()
    {
        return pumpUntil(
            [&] {
                // The key window and its native handle may not exist yet, so each is checked
                // before use. Until the window is exposed, the pointer events from xdotool could
                // go to whatever lies underneath.
                auto* key = coordinator.overlay().keyWindow();
                return key && key->windowHandle() && key->windowHandle()->isExposed();
            },
            5s);
    }
    // A drag with the real pointer, in X pixels, in small steps as a hand would.
    void drag(QPoint from, QPoint to)
    {
        EXPECT_TRUE(
            xdotool({ QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()) }));
        // The overlay lives in this process, so the event loop has to run for it to see the
        // pointer arrive before the button goes down.
        pumpFor(60ms);
        EXPECT_TRUE(xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") }));
        for (int step = 1; step <= 8; ++step) {
            // Eight equal parts of the way: from x = 100 to 180 the pointer stops at 110, 120 and
            // so on. The eighth step lands exactly on the end point, whatever the rounding in
            // between.
            QPoint at = from + (to - from) * step / 8;
            EXPECT_TRUE(
                xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) }));
            pumpFor(15ms);
        }
        // Nothing is pumped after the release, so the overlay may not have handled it when this
        // returns. One test relies on that to quit at this very moment.
        EXPECT_TRUE(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    }
    void screenshot(char const* name)
    {
        // Pictures are taken only if the variable names a folder. They are for looking at: the
        // result of the command is not checked, so it cannot fail a test.
        if (char const* folder = std::getenv("WORDLOOM_SCREENSHOTS"))
            testing::runProgram(QStringLiteral("import"),
                { QStringLiteral("-window"), QStringLiteral("root"),
                    QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name) },
                {}, 20s);
    }

    MemoryUserDefaults defaults;
    AppSettings settings { defaults };
    X11Pasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    ClipboardMonitor monitor { pasteboard, clipboard, settings };
    QtRewriteRunner runner { monitor };
    ClipboardRewrite rewrite { clipboard, history, runner, [this] { return settings.protectionOptions(); } };
    CaptureHistory captures { defaults };
    X11ScreenGrabber grabber;
    RecordingRecognizer recognizer;
    CountingPanes panes;
    X11DisplayCapabilities display;
    ScreenTextCaptureCoordinator coordinator { { grabber, recognizer, rewrite, captures, settings, defaults,
        panes, display } };
    std::vector<std::string> logged;
    int ended { 0 };

    // A coordinator of a test's own over another grabber, its log going to `log`. Its recogniser
    // is not the fixture's: one instance serves one worker thread.
    std::unique_ptr<ScreenTextCaptureCoordinator> coordinatorOver(
        ScreenGrabber& other, std::vector<std::string>& log)
    {
        // The grabber and the log are taken by reference, so the caller has to declare both before
        // the coordinator it gets back, and so have them destroyed after it.
        auto made = std::make_unique<ScreenTextCaptureCoordinator>(ScreenTextCaptureServices {
            other, spareRecognizer, rewrite, captures, settings, defaults, panes, display });
        made->setLog([&log](char const* text) { log.emplace_back(text); });
        return made;
    }
    // Needs no scripted answer, since the coordinators that use it are refused before there is a
    // picture to read.
    MemoryTextRecognizer spareRecognizer;
};

TEST_F(ScreenTextCaptureX11Test, DraggingOverAnotherWindowsTextCopiesIt)
{
    TextWindow window(16,
        { QStringLiteral("Invoice 2041 is due on 12 March."),
            QStringLiteral("Questions: billing@example.com") });
    ASSERT_TRUE(window.textRect().isValid());
    setClipboard(QStringLiteral("before the capture"));

    coordinator.beginCapture();
    ASSERT_TRUE(coordinator.isActive());
    ASSERT_TRUE(overlayReady());
    // Starting again while the overlay is up changes nothing.
    coordinator.beginCapture();
    // One window for each screen, even after two starts.
    EXPECT_EQ(coordinator.overlay().windows().size(), QGuiApplication::screens().size());

    // A margin keeps the edge of the selection off the letters: a text of 300 × 40 pixels gives an
    // area of 324 × 60.
    QRect area = window.textRect().adjusted(-12, -10, 12, 10);
    EXPECT_TRUE(
        xdotool({ QStringLiteral("mousemove"), QString::number(area.left()), QString::number(area.top()) }));
    drag(area.topLeft(), area.center());
    // Quitting while that selection is being captured: it never reaches the clipboard (the
    // text saved for Restore below is still the one from before).
    ASSERT_EQ(ended, 0);
    coordinator.cancelActiveCapture();
    // Cancelling reports the end before it returns, so no wait is needed. The next capture brings
    // the count to 2.
    ASSERT_EQ(ended, 1);

    // Stopped half-way through the drag for a look at the selection as it is drawn.
    coordinator.beginCapture();
    ASSERT_TRUE(overlayReady());
    EXPECT_TRUE(
        xdotool({ QStringLiteral("mousemove"), QString::number(area.left()), QString::number(area.top()) }));
    pumpFor(50ms);
    EXPECT_TRUE(xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    EXPECT_TRUE(xdotool(
        { QStringLiteral("mousemove"), QString::number(area.center().x()), QString::number(area.bottom()) }));
    // Gives the overlay time to draw the selection before the picture is taken.
    pumpFor(150ms);
    screenshot("overlay-dragging.png");
    EXPECT_TRUE(xdotool(
        { QStringLiteral("mousemove"), QString::number(area.right()), QString::number(area.bottom()) }));
    pumpFor(30ms);
    EXPECT_TRUE(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));

    // Longer than in the scripted tests, because a real engine reads the picture here.
    ASSERT_TRUE(pumpUntil([&] { return ended == 2; }, 20s));
    EXPECT_EQ(clipboardFromAnotherClient(),
        QStringLiteral("Invoice 2041 is due on 12 March.\nQuestions: billing@example.com"));
    ASSERT_TRUE(coordinator.hud().currentPanel());
    EXPECT_EQ(coordinator.hud().currentPanel()->message(), QStringLiteral("Text copied"));
    EXPECT_TRUE(coordinator.hud().currentPanel()->isVisible());
    pumpFor(100ms);
    screenshot("hud-text-copied.png");
    ASSERT_FALSE(captures.items().empty());
    EXPECT_EQ(
        captures.items().front().text, u"Invoice 2041 is due on 12 March.\nQuestions: billing@example.com");
    // Had the cancelled selection been copied, its text would have been saved here by the second
    // copy.
    EXPECT_EQ(history.savedText(), std::optional<std::u16string>(u"before the capture"));
    EXPECT_TRUE(logged.empty());

    // The region was captured at the screen's own pixels.
    double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    auto [size, scale] = recognizer.last();
    EXPECT_EQ(scale, ratio);
    // The drag goes from left() to right(), and for a QRect right() is left() + width - 1: an area
    // 324 wide is dragged over 323 pixels. Two points of tolerance, so 4 pixels at a ratio of 2,
    // cover this and the rounding.
    EXPECT_NEAR(size.first, area.width(), 2 * ratio);
    EXPECT_NEAR(size.second, area.height(), 2 * ratio);
}

TEST_F(ScreenTextCaptureX11Test, AClickWithoutADragAndEscapeCancelAndLeaveTheClipboardAlone)
{
    TextWindow window(16, { QStringLiteral("Nothing to see here") });
    ASSERT_TRUE(window.textRect().isValid());
    setClipboard(QStringLiteral("kept"));
    QPoint inside = window.textRect().center();

    coordinator.beginCapture();
    ASSERT_TRUE(overlayReady());
    EXPECT_TRUE(
        xdotool({ QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()) }));
    pumpFor(50ms);
    // Press and release at one spot: the selection has no size, and the capture ends without a
    // message.
    EXPECT_TRUE(xdotool({ QStringLiteral("click"), QStringLiteral("1") }));
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 5s));
    EXPECT_FALSE(coordinator.isActive());
    EXPECT_TRUE(coordinator.overlay().windows().empty());

    coordinator.beginCapture();
    ASSERT_TRUE(overlayReady());
    // The key goes to the window that has the keyboard, so the overlay gets a moment to take it
    // after it appears.
    pumpFor(100ms);
    EXPECT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("Escape") }));
    ASSERT_TRUE(pumpUntil([&] { return ended == 2; }, 5s));
    EXPECT_FALSE(coordinator.isActive());

    // Time for a late message or a late write to show up before the checks that there was none.
    pumpFor(200ms);
    EXPECT_EQ(clipboardFromAnotherClient(), QStringLiteral("kept"));
    EXPECT_FALSE(coordinator.hud().currentPanel());
    EXPECT_TRUE(captures.items().empty());
    // Neither the click nor Escape reached the window under the overlay.
    EXPECT_FALSE(window.output().contains(QLatin1String("click")));
    EXPECT_FALSE(window.output().contains(QLatin1String("key")));
}

TEST_F(ScreenTextCaptureX11Test, TheStatusMessageLetsClicksThroughAndGoesAway)
{
    TextWindow window(16, { QStringLiteral("A line under the message"), QStringLiteral("and another one") });
    ASSERT_TRUE(window.textRect().isValid());
    // Anchored so that the message lies over the window's text.
    double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The anchor is in X pixels here, so the 40 points are scaled first: 80 pixels at a ratio of
    // 2. The next line divides by the ratio to get back to points.
    QPoint anchorPixels = window.textRect().center() - QPoint(0, qRound(40 * ratio));
    ScreenPoint anchor = globalPoint(QPointF(anchorPixels) / ratio);
    coordinator.hud().showHUD(QStringLiteral("No text detected"), anchor);
    auto* panel = coordinator.hud().currentPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(pumpUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }, 3s));
    pumpFor(100ms);
    screenshot("hud-over-window.png");
    // The panel's geometry is in points and xdotool wants pixels, hence the factor.
    QPoint centre = panel->geometry().center() * ratio;
    EXPECT_EQ(panel->geometry().width(), 220);
    EXPECT_EQ(panel->geometry().height(), 44);
    // Showing the message must not make it the active window, or it would take the keyboard away
    // from the program the user is working in.
    EXPECT_FALSE(QApplication::activeWindow());

    EXPECT_TRUE(
        xdotool({ QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()) }));
    pumpFor(50ms);
    EXPECT_TRUE(xdotool({ QStringLiteral("click"), QStringLiteral("1") }));
    // The click was made on the middle of the message, yet the other program has to report it.
    EXPECT_TRUE(pumpUntil([&] { return window.output().contains(QLatin1String("click")); }, 3s))
        << window.output().toStdString();

    // A newer message replaces it at once, and then has its own full time.
    pumpFor(1000ms);
    // The replaced message is deleted later: only a guarded pointer may look at it then.
    QPointer<CaptureStatusHUDView> const replaced = panel;
    coordinator.hud().showHUD(QStringLiteral("Text copied"), anchor);
    pumpFor(50ms);
    auto const* stillThere = replaced.data();
    // Hidden or already deleted, either will do: what counts is that the old message is no longer
    // seen.
    EXPECT_TRUE(!stillThere || !stillThere->isVisible());
    auto* newer = coordinator.hud().currentPanel();
    ASSERT_TRUE(newer);
    // The first message has been up for a second already. If its 1.6 seconds still counted, the
    // new one would go about 0.6 seconds after it appeared. It has to be there after a full second
    // more.
    pumpFor(1000ms);
    EXPECT_TRUE(coordinator.hud().currentPanel());
    // By the end of this wait the new message has had about three seconds, well over its 1.6.
    EXPECT_TRUE(pumpUntil([&] { return !coordinator.hud().currentPanel(); }, 2s));
}

TEST_F(ScreenTextCaptureX11Test, DarkThemesAndAllCapsTextAreReadAndCased)
{
    settings.setApplySmartCaseToAllCapsCaptures(true);
    TextWindow window(15,
        { QStringLiteral("WARNING: DISK IS ALMOST FULL"), QStringLiteral("FREE SPACE ON /DEV/SDA1") }, true);
    ASSERT_TRUE(window.textRect().isValid());
    QRect area = window.textRect().adjusted(-10, -10, 10, 10);

    coordinator.beginCapture();
    ASSERT_TRUE(overlayReady());
    // Dragged backwards, from the bottom right to the top left: the selection has to cover the
    // same region as a forward drag.
    drag(area.bottomRight(), area.topLeft());
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 20s));
    auto copied = clipboardFromAnotherClient();
    // The light-on-dark text was read, then put through Smart Case as the engine does it.
    TextTransformer transformer;
    transformer.protectionOptions = settings.protectionOptions();
    auto expected = transformer.transform(
        u"WARNING: DISK IS ALMOST FULL\nFREE SPACE ON /DEV/SDA1", TextTransformKind::smartCase);
    EXPECT_EQ(copied, QString::fromStdU16String(expected));
    // If Smart Case returned the capitals unchanged, the comparison above would pass without
    // showing that it had been applied.
    EXPECT_NE(copied, QStringLiteral("WARNING: DISK IS ALMOST FULL\nFREE SPACE ON /DEV/SDA1"));
    ASSERT_FALSE(captures.items().empty());
    EXPECT_EQ(QString::fromStdU16String(captures.items().front().text), copied);
}

// The text goes to a clipboard whose owner misbehaves: the capture ends and the event loop goes
// on while the owner is waited for, then the text is copied.
TEST_F(ScreenTextCaptureX11Test, CopyingDoesNotWaitOnAMisbehavingClipboardOwner)
{
    TextWindow window(16, { QStringLiteral("Meeting moved to Thursday") });
    ASSERT_TRUE(window.textRect().isValid());
    QRect area = window.textRect().adjusted(-12, -10, 12, 10);
    // keepsOurCopy is false for the owner that keeps claiming the clipboard: it may have taken it
    // back by the time the test reads it, so for that one only the message is checked.
    struct Case {
        char const* name;
        QStringList owner;
        bool keepsOurCopy;
    } const cases[] = {
        { "never answers", { "--silent" }, true },
        { "endless incremental transfer", { "--endless" }, true },
        { "re-claims every 100 ms", { "--silent", "--reclaim", "100" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::HostileOwner owner(c.owner);
        ASSERT_TRUE(owner.ready());
        // The count runs on through the rounds, so each one waits for one more than it found.
        int const before = ended;
        coordinator.beginCapture();
        ASSERT_TRUE(overlayReady());
        testing::StallProbe probe;
        // Starts as true, so the check below also fails if the signal never reaches the lambda.
        bool copiedWhenEnded = true;
        // Looks at the message at the moment the capture ends. "Text copied" must not be there
        // yet, as that would mean the copy was completed before the signal.
        auto connection = QObject::connect(&coordinator, &ScreenTextCaptureCoordinator::captureEnded, [&] {
            auto* panel = coordinator.hud().currentPanel();
            copiedWhenEnded = panel && panel->message() == QStringLiteral("Text copied");
        });
        drag(area.topLeft(), area.bottomRight());
        // The drag waits for xdotool several times. Resetting the probe afterwards keeps those
        // waits out of the measured stall.
        probe.reset();
        ASSERT_TRUE(pumpUntil([&] { return ended == before + 1; }, 20s));
        // The lambda refers to locals of this round and must not be called once they are gone.
        QObject::disconnect(connection);
        EXPECT_FALSE(copiedWhenEnded) << "the copy waited for the owner inside the capture's last step";
        ASSERT_TRUE(pumpUntil(
            [&] {
                auto* panel = coordinator.hud().currentPanel();
                return panel && panel->message() == QStringLiteral("Text copied");
            },
            10s));
        // The longest stall is printed for the reader and not compared with a limit.
        std::printf("longest stall: %-28s %-30s %4lld ms\n", "capture's write", c.name,
            static_cast<long long>(probe.longestMs()));
        if (c.keepsOurCopy) {
            EXPECT_EQ(clipboardFromAnotherClient(), QStringLiteral("Meeting moved to Thursday"));
        }
        // A "Text copied" left over from this round would be taken for the next one's when its
        // capture ends.
        coordinator.hud().dismiss();
    }
}

TEST_F(ScreenTextCaptureX11Test, ARegionGivenByAScriptIsReadWithNoOverlay)
{
    TextWindow window(16, { QStringLiteral("Order 7731 ships on Friday.") });
    ASSERT_TRUE(window.textRect().isValid());
    setClipboard(QStringLiteral("before the capture"));
    auto captureRegion = [&](QRect region) {
        // Two levels: the outer one is empty until the callback has run, the inner one is empty on
        // success and otherwise holds the reason. This keeps "not answered yet" apart from
        // "worked".
        std::optional<std::optional<QString>> outcome;
        coordinator.captureRegionToClipboard(
            region, [&](std::optional<QString> failure) { outcome = failure; });
        EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 20s));
        // A callback that never came is turned into a failure text, so it cannot pass for success.
        return outcome.value_or(QStringLiteral("no answer"));
    };

    // The window's text rectangle is in the toolkit's coordinates, as --region takes it.
    EXPECT_EQ(captureRegion(window.textRect().adjusted(-12, -10, 12, 10)), std::nullopt);
    EXPECT_EQ(clipboardFromAnotherClient(), QStringLiteral("Order 7731 ships on Friday."));
    // Neither the overlay nor a message shows up on this path: the outcome goes to the callback
    // alone.
    EXPECT_TRUE(coordinator.overlay().windows().empty());
    EXPECT_FALSE(coordinator.hud().currentPanel());
    EXPECT_FALSE(coordinator.isActive());
    EXPECT_EQ(history.savedText(), std::optional<std::u16string>(u"before the capture"));

    struct Refusal {
        QRect region;
        char const* says;
    };
    // The first region is 4 wide and so below the least side of 8, although its height would do.
    // The second lies off the screens. Each gets its own reason, and the clipboard keeps the text
    // from the capture before.
    for (auto const& [region, says] : { Refusal { { 10, 10, 4, 40 }, "at least 8" },
             Refusal { { -5000, -5000, 100, 100 }, "No screen" } }) {
        auto failure = captureRegion(region);
        ASSERT_TRUE(failure) << says;
        EXPECT_TRUE(failure->contains(QLatin1String(says))) << failure->toStdString();
        EXPECT_EQ(clipboardFromAnotherClient(), QStringLiteral("Order 7731 ships on Friday.")) << says;
    }
}

// As the desktop's portal answers when the user (or the desktop) says no.
class RefusingScreens final : public ScreenGrabber {
public:
    std::vector<ScreenSnapshot> grabAllScreens(bool) override
    {
        // Lists each screen by name but without a picture, so the list itself is not empty. The
        // refusal is told by lastGrabRefused().
        std::vector<ScreenSnapshot> nothing;
        for (auto* screen : QGuiApplication::screens())
            nothing.push_back({ screen->name().toStdString(), 1, {} });
        return nothing;
    }
    // The grabber says beforehand that it can read the screens, so the coordinator learns of the
    // refusal only by trying.
    bool canGrabScreens() override { return true; }
    bool lastGrabRefused() const override { return true; }
};

TEST_F(ScreenTextCaptureX11Test, ARefusedPictureOfTheScreenIsExplainedLikeAMissingPermission)
{
    RefusingScreens refusing;
    std::vector<std::string> refusals;
    auto refused = coordinatorOver(refusing, refusals);

    refused->beginCapture();
    EXPECT_FALSE(refused->isActive());
    EXPECT_TRUE(refused->overlay().windows().empty());
    EXPECT_TRUE(refused->explanationPanel());
    // A refused picture is logged as a missing permission, not as "Screenshot capture failed", the
    // line for a picture that is merely absent.
    EXPECT_EQ(refusals, std::vector<std::string> { "Capture aborted: permissionDenied" });

    std::optional<QString> failure;
    // A script has no use for a panel, so it gets the refusal as text. The callback runs before
    // the call returns, which is why nothing is pumped here.
    refused->captureRegionToClipboard(
        { 0, 0, 100, 100 }, [&](std::optional<QString> said) { failure = said; });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QLatin1String("refused")));
    EXPECT_FALSE(refused->isActive());
}

// As in a session where the screens cannot be read.
class NoScreens final : public ScreenGrabber {
public:
    std::vector<ScreenSnapshot> grabAllScreens(bool) override { return {}; }
    // Unlike the refusing grabber above, this one says from the start that there is nothing to
    // read.
    bool canGrabScreens() override { return false; }
};

TEST_F(ScreenTextCaptureX11Test, WithoutAnX11DisplayTheExplanationComesFirstThenTheAlert)
{
    NoScreens noScreens;
    std::vector<std::string> refusals;
    auto refused = coordinatorOver(noScreens, refusals);
    int alerts = 0;
    // What the scripted alert answers: false for a user who turns the offer down, true for one who
    // wants the settings opened.
    bool openFromAlert = false;
    refused->setRequiredAlert([&] {
        ++alerts;
        return openFromAlert;
    });

    refused->beginCapture();
    EXPECT_FALSE(refused->isActive());
    EXPECT_TRUE(refused->overlay().windows().empty());
    auto* panel = refused->explanationPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(pumpUntil([&] { return panel->isVisible() && panel->windowHandle()->isExposed(); }, 3s));
    pumpFor(200ms);
    screenshot("explanation-panel.png");
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Screen Text Capture"));
    EXPECT_EQ(panel->size(), QSize(420, 220));
    EXPECT_TRUE(panel->openSettingsButton()->isDefault());
    QPushButton* notNow = nullptr;
    for (auto* button : panel->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Not Now"))
            notNow = button;
    }
    ASSERT_TRUE(notNow);
    // Compares how far each button's colour is from the accent colour. Open Settings has to be
    // less than half as far away: distances of 20 and 50 pass, 30 and 50 do not.
    EXPECT_LT(
        testing::distanceFromAccent(panel->openSettingsButton()) * 2, testing::distanceFromAccent(notNow))
        << "Open Settings is not the prominent button";
    // Stored once the panel has been shown. From then on an attempt brings up the alert in its
    // place.
    EXPECT_TRUE(defaults.boolForKey(ScreenTextCaptureCoordinator::permissionExplainedKey));
    EXPECT_EQ(alerts, 0);

    // Closed with its title-bar button, it comes back on the next attempt (now the alert's turn
    // has come, though: the panel was seen).
    panel->close();
    refused->beginCapture();
    EXPECT_EQ(alerts, 1);
    // The alert was answered with no, so no pane was asked for. With yes, on the next attempt,
    // exactly one is.
    EXPECT_TRUE(panes.opened.empty());
    openFromAlert = true;
    refused->beginCapture();
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(panes.opened, std::vector { SettingsPane::screenRecording });
    // One line for each of the three attempts, whether it led to the panel or to the alert.
    EXPECT_EQ(refusals, (std::vector<std::string>(3, "Capture aborted: permissionDenied")));

    // "Open Settings" in the panel opens the pane and closes the panel.
    defaults.setBool(false, ScreenTextCaptureCoordinator::permissionExplainedKey);
    refused->beginCapture();
    // The same panel object is used again after it was closed, not a second one.
    ASSERT_EQ(refused->explanationPanel(), panel);
    refused->explanationPanel()->openSettingsButton()->click();
    EXPECT_EQ(panes.opened.size(), 2u);
    EXPECT_FALSE(refused->explanationPanel());
}

// Where the desktop has no pane to send the user to, the panel offers none: it only informs.
TEST_F(ScreenTextCaptureX11Test, WithoutAScreenAccessPaneTheExplanationOnlyInforms)
{
    NoScreens noScreens;
    // Set before the capture starts, so it already holds when the panel is made.
    panes.hasPanes = false;
    std::vector<std::string> unused;
    auto refused = coordinatorOver(noScreens, unused);
    refused->beginCapture();
    auto* panel = refused->explanationPanel();
    ASSERT_TRUE(panel);
    // There is no Open Settings button at all, so the remaining button reads OK and becomes the
    // default one that Enter presses.
    EXPECT_EQ(panel->openSettingsButton(), nullptr);
    EXPECT_EQ(panel->notNowButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(panel->notNowButton()->isDefault());
    // The button closes the panel and nothing more: no pane is asked for.
    panel->notNowButton()->click();
    EXPECT_FALSE(refused->explanationPanel());
    EXPECT_TRUE(panes.opened.empty());
}

} // namespace
} // namespace wordloom
