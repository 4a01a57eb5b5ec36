// SPDX-License-Identifier: MIT
// The four global hot keys on a real X server, pressed with xdotool as a user's keyboard
// while other programs hold keys, locks are on and the layout changes.
#include "testsupport/ShellTestSupport.h"

#include "capture/ui/ScreenTextCaptureCoordinator.h"
#include "palette/ui/FloatingPaletteController.h"
#include "settings/AppSettings.h"
#include "shell/HotKeyManager.h"
#include "shell/SingleInstance.h"

#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;
using testing::xdotool;

// How often the palette and capture callbacks ran: they are watched on their way to the
// palette and the capture.
int palettesShown = 0;
int capturesBegun = 0;

char const* const titleCaseKeys = "shift+super+t";
char const* const paletteKeys = "ctrl+alt+super+t";
char const* const captureKeys = "shift+super+2";
char const* const pasteKeys = "alt+shift+super+v";

void press(char const* keys)
{
    EXPECT_TRUE(xdotool({ "key", QString::fromLatin1(keys) }));
}

// Waits for the condition; a hot key that should do nothing gets the same time to do it.
bool within(std::function<bool()> const& condition, int ms = 2000)
{
    return QTest::qWaitFor(condition, ms);
}

Application& application()
{
    auto& app = Application::instance();
    static bool observed = false;
    if (!observed) {
        observed = true;
        auto& manager = app.delegate().hotKeyManager();
        manager.onOpenPalette = [showPalette = manager.onOpenPalette] {
            ++palettesShown;
            showPalette();
        };
        manager.onCaptureScreen = [beginCapture = manager.onCaptureScreen] {
            ++capturesBegun;
            beginCapture();
        };
    }
    return app;
}

std::array<bool, 4> failureFlags()
{
    auto& settings = AppSettings::shared();
    return { settings.titleCaseShortcutRegistrationFailed(), settings.paletteShortcutRegistrationFailed(),
        settings.screenCaptureShortcutRegistrationFailed(),
        settings.pastePlainTextShortcutRegistrationFailed() };
}

void registerAgain()
{
    HotKeyManager::shared().registerHotKeys();
    Application::settle(100);
}

bool titleCaseFires(char const* keys = titleCaseKeys)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("the lord of the rings"));
    press(keys);
    return within([] { return testing::readClipboardFromOutside() == "The Lord of the Rings"; });
}

bool pasteFires(char const* keys = pasteKeys)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("one\r\ntwo"));
    press(keys);
    return within([] { return testing::readClipboardFromOutside() == "one\ntwo"; });
}

// The palette opens for real; it is closed again so that it takes no focus from what follows.
bool paletteFires(char const* keys = paletteKeys)
{
    auto before = palettesShown;
    press(keys);
    if (!within([&] { return palettesShown == before + 1; }, 1000))
        return false;
    auto& palette = application().delegate().floatingPalette();
    bool shown = within([&] { return palette.panel() != nullptr; });
    palette.closePalette();
    Application::settle(100);
    return shown;
}

// The capture's overlay comes up for real and is cancelled again.
bool captureFires(char const* keys = captureKeys)
{
    auto before = capturesBegun;
    press(keys);
    if (!within([&] { return capturesBegun == before + 1; }, 1000))
        return false;
    auto& capture = application().delegate().screenCapture();
    bool began = within([&] { return capture.isActive(); });
    capture.cancelActiveCapture();
    Application::settle(200);
    return began;
}

// Which of the four default chords did their action, in the order of the failure flags.
std::array<bool, 4> defaultChordsThatFire()
{
    return { titleCaseFires(), paletteFires(), captureFires(), pasteFires() };
}

constexpr std::array<bool, 4> allFour { true, true, true, true };
constexpr std::array<bool, 4> noFlags { false, false, false, false };

// Another X client holding one key combination until it is destroyed.
class GrabHolder {
public:
    GrabHolder(QString const& key, std::uint16_t modifiers)
    {
        m_process.start(
            QStringLiteral(WORDLOOM_GRAB_HOLDER), { key, QStringLiteral("0x%1").arg(modifiers, 0, 16) });
        within([&] { return m_process.canReadLine(); }, 5000);
        m_answer = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~GrabHolder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool grabbed() const { return m_answer == "grabbed"; }
    // Whether a press of the held combination reached it (and so left the X server).
    bool receivedAPress()
    {
        return within([&] {
            while (m_process.canReadLine()) {
                if (m_process.readLine().startsWith("pressed "))
                    return true;
            }
            return false;
        });
    }

private:
    QProcess m_process;
    QString m_answer;
};

constexpr std::uint16_t xShift = 0x01, xMod2 = 0x10, xSuper = 0x40;

bool lockIsOn(QString const& name)
{
    auto state = testing::runProgram("xset", { "q" });
    return state
        && QRegularExpression(name + QStringLiteral(":\\s+on")).match(QString::fromUtf8(*state)).hasMatch();
}

void setLock(QString const& name, char const* key, bool on)
{
    if (lockIsOn(name) != on)
        press(key);
    ASSERT_TRUE(within([&] { return lockIsOn(name) == on; })) << name.toStdString();
}

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        Application::settle(100);
    }
    void TearDown() override
    {
        AppSettings::shared().restoreDefaultShortcuts();
        Application::settle(100);
    }
};

TEST_F(HotKeys, TheFourDefaultsAreRegisteredAtLaunchAndEachDoesItsAction)
{
    EXPECT_EQ(failureFlags(), noFlags);
    EXPECT_EQ(defaultChordsThatFire(), allFour);
}

TEST_F(HotKeys, LocksDoNotChangeWhatAChordMeans)
{
    struct Case {
        bool numLock;
        bool capsLock;
    };
    for (auto c : { Case { true, false }, Case { false, true }, Case { true, true } }) {
        setLock("Num Lock", "Num_Lock", c.numLock);
        setLock("Caps Lock", "Caps_Lock", c.capsLock);
        EXPECT_EQ(defaultChordsThatFire(), allFour) << "NumLock " << c.numLock << ", CapsLock " << c.capsLock;
    }
    setLock("Num Lock", "Num_Lock", false);
    setLock("Caps Lock", "Caps_Lock", false);
}

TEST_F(HotKeys, AChordAnotherProgramHoldsFailsAloneAndClearsOnceItIsFree)
{
    HotKeyManager::shared().unregisterAll();
    {
        GrabHolder other(QStringLiteral("0x32"), xShift | xSuper);
        ASSERT_TRUE(other.grabbed());
        registerAgain();
        EXPECT_EQ(failureFlags(), (std::array { false, false, true, false }));
        EXPECT_FALSE(captureFires());
        EXPECT_TRUE(other.receivedAPress()) << "the chord was pressed, and went to its holder";
        EXPECT_TRUE(titleCaseFires());
        EXPECT_TRUE(paletteFires());
        EXPECT_TRUE(pasteFires());
    }
    registerAgain();
    EXPECT_EQ(failureFlags(), noFlags);
    EXPECT_TRUE(captureFires());
}

// A program that holds the chord only with NumLock on: a half-grabbed chord would work with
// NumLock off only, so none of its variants may stay grabbed.
TEST_F(HotKeys, ARefusedVariantReleasesTheVariantsThatWereTaken)
{
    HotKeyManager::shared().unregisterAll();
    {
        GrabHolder withNumLock(QStringLiteral("0x32"), xShift | xSuper | xMod2);
        ASSERT_TRUE(withNumLock.grabbed());
        registerAgain();
        EXPECT_EQ(failureFlags(), (std::array { false, false, true, false }));
        {
            testing::PasteTarget target;
            EXPECT_FALSE(captureFires());
            // Shift+2 types "at" on this layout.
            EXPECT_TRUE(within([&] { return !target.keyPresses().filter("key @ ").isEmpty(); }))
                << "the chord was pressed, and went to the window in front: "
                << target.keyPresses().join(", ").toStdString();
        }
        GrabHolder plain(QStringLiteral("0x32"), xShift | xSuper);
        EXPECT_TRUE(plain.grabbed()) << "the variant without NumLock was kept";
    }
    registerAgain();
    EXPECT_EQ(failureFlags(), noFlags);
}

TEST_F(HotKeys, AChangedPaletteChordIsLiveAndTheOldOneInert)
{
    // Control+Option+Command+P.
    ASSERT_TRUE(AppSettings::shared().setShortcut({ 35, 0x1900 }, KeyboardShortcutID::palette));
    Application::settle(100);
    {
        testing::PasteTarget target;
        EXPECT_FALSE(paletteFires(paletteKeys));
        EXPECT_TRUE(within([&] { return !target.keyPresses().filter("key T ").isEmpty(); }))
            << "the old chord was pressed, and went to the window in front";
    }
    EXPECT_TRUE(paletteFires("ctrl+alt+super+p"));
    EXPECT_EQ(failureFlags(), noFlags);
    {
        // The old chord is free for others again.
        GrabHolder other(QStringLiteral("0x74"), 0x04 | 0x08 | xSuper);
        EXPECT_TRUE(other.grabbed());
    }
}

// A layout switch sends a new keyboard map; the grabs follow their keys to their new places
// (Y and Z trade places in the German layout).
TEST_F(HotKeys, ALayoutSwitchKeepsTheChordsLive)
{
    ASSERT_TRUE(AppSettings::shared().setShortcut({ 16, 0x1900 }, KeyboardShortcutID::palette));
    Application::settle(100);
    ASSERT_TRUE(paletteFires("ctrl+alt+super+y"));

    ASSERT_TRUE(testing::runProgram("setxkbmap", { "de" }));
    Application::settle(500);
    EXPECT_TRUE(paletteFires("ctrl+alt+super+y")) << "in the German layout";
    EXPECT_TRUE(titleCaseFires());
    EXPECT_TRUE(captureFires());
    EXPECT_TRUE(pasteFires());

    ASSERT_TRUE(testing::runProgram("setxkbmap", { "us" }));
    Application::settle(500);
    EXPECT_TRUE(paletteFires("ctrl+alt+super+y")) << "back in the US layout";
    EXPECT_TRUE(titleCaseFires());
}

// Every keycode that carries the chord's key is grabbed, also one that a new map adds.
TEST_F(HotKeys, AKeyOnTwoKeycodesIsGrabbedOnBoth)
{
    ASSERT_TRUE(testing::runProgram("xmodmap", { "-e", "keycode 250 = t T" }));
    Application::settle(500);
    {
        GrabHolder secondT(QStringLiteral("keycode=250"), xShift | xSuper);
        EXPECT_FALSE(secondT.grabbed());
    }
    ASSERT_TRUE(testing::runProgram("xmodmap", { "-e", "keycode 250 =" }));
    Application::settle(500);
    GrabHolder freed(QStringLiteral("keycode=250"), xShift | xSuper);
    EXPECT_TRUE(freed.grabbed());
}

TEST_F(HotKeys, TitleCaseWithAnImageOnTheClipboardChangesNothing)
{
    auto& app = application();
    app.presenter().forget();
    QByteArray const png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    EXPECT_TRUE(testing::setClipboardFromOutside(png, QStringLiteral("image/png")));
    press(titleCaseKeys);
    Application::settle(700);
    EXPECT_EQ(testing::readClipboardFromOutside(QStringLiteral("image/png")), png);
    EXPECT_FALSE(testing::clipboardTargetsFromOutside().contains("UTF8_STRING"));
    EXPECT_TRUE(app.presenter().shown().empty());
    EXPECT_TRUE(titleCaseFires()) << "the same chord, with text on the clipboard";
}

TEST_F(HotKeys, AHeldChordFiresOnce)
{
    ASSERT_TRUE(testing::runProgram("xset", { "r", "rate", "200", "40" }));
    {
        // The server does repeat held keys: a plain key repeats in a window.
        testing::PasteTarget target;
        EXPECT_TRUE(xdotool({ "keydown", "x" }));
        Application::settle(800);
        EXPECT_TRUE(xdotool({ "keyup", "x" }));
        ASSERT_TRUE(within([&] { return target.keyPresses().filter("key X").size() > 3; }));
    }
    auto before = palettesShown;
    EXPECT_TRUE(xdotool({ "keydown", paletteKeys }));
    Application::settle(800);
    EXPECT_TRUE(xdotool({ "keyup", paletteKeys }));
    Application::settle(300);
    EXPECT_EQ(palettesShown, before + 1);
    application().delegate().floatingPalette().closePalette();
}

// What the application in front receives: neither the chord's key nor a modifier that stays
// down afterwards.
TEST_F(HotKeys, TheFocusedWindowGetsNoKeyOfAChordAndNoStuckModifier)
{
    testing::PasteTarget target;
    ASSERT_TRUE(titleCaseFires());
    ASSERT_TRUE(paletteFires());
    ASSERT_TRUE(captureFires());
    EXPECT_TRUE(xdotool({ "key", "x" }));
    ASSERT_TRUE(within([&] { return target.text() == "x"; })) << target.text().toStdString();
    auto presses = target.keyPresses();
    EXPECT_TRUE(presses.filter(QRegularExpression("^key (T|2) ")).isEmpty())
        << presses.join(',').toStdString();
    EXPECT_EQ(presses.filter(QRegularExpression("^key X ")), QStringList { "key X 0" })
        << presses.join(',').toStdString();

    // Paste as Plain Text reaches the window as Control+V alone, once the chord is let go.
    EXPECT_TRUE(testing::setClipboardFromOutside("pasted"));
    press(pasteKeys);
    ASSERT_TRUE(within([&] { return target.text() == "xpasted"; }, 5000))
        << target.keyPresses().join(",").toStdString();
    EXPECT_EQ(target.vPresses(), QStringList { QStringLiteral("key V %1").arg(int(Qt::ControlModifier)) });
}

// `wordloom --action` hands the hot keys' actions to the running program (this one).
TEST_F(HotKeys, TheActionCommandRunsWhatTheChordsRun)
{
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    application().delegate().serveRequests(instance);
    auto action = [](char const* name) {
        return testing::runProgram(
            QStringLiteral(WORDLOOM_EXECUTABLE), { "--action", QString::fromLatin1(name) })
            .has_value();
    };

    EXPECT_TRUE(testing::setClipboardFromOutside("a tale of two cities"));
    ASSERT_TRUE(action("title-case"));
    EXPECT_EQ(testing::readClipboardFromOutside(), "A Tale of Two Cities") << "done by the time it exits";

    EXPECT_TRUE(action("palette"));
    auto& palette = application().delegate().floatingPalette();
    EXPECT_TRUE(within([&] { return palette.panel() != nullptr; }));
    palette.closePalette();
    EXPECT_TRUE(action("capture"));
    auto& capture = application().delegate().screenCapture();
    EXPECT_TRUE(within([&] { return capture.isActive(); }));
    capture.cancelActiveCapture();
    Application::settle(200);

    testing::PasteTarget target;
    EXPECT_TRUE(testing::setClipboardFromOutside("by command\r\n"));
    EXPECT_TRUE(action("paste-plain-text"));
    EXPECT_TRUE(within([&] { return target.text() == "by command\n"; })) << target.text().toStdString();
}

struct ActionRun {
    int status { -1 };
    QString errors;
};

ActionRun runAction(char const* name)
{
    QProcess command;
    command.start(QStringLiteral(WORDLOOM_EXECUTABLE), { "--action", QString::fromLatin1(name) });
    EXPECT_TRUE(QTest::qWaitFor([&] { return command.state() == QProcess::NotRunning; }, 20000));
    return { command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1,
        QString::fromUtf8(command.readAllStandardError()) };
}

// The command's status is what happened: 1 and the reason when the action could not run.
TEST_F(HotKeys, TheActionCommandSaysWhenItsActionCouldNotRun)
{
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    application().delegate().serveRequests(instance);
    QByteArray const png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==");
    for (auto const* name : { "title-case", "paste-plain-text" }) {
        EXPECT_TRUE(testing::setClipboardFromOutside(png, "image/png"));
        auto run = runAction(name);
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(run.errors.contains("no text")) << name << ": " << run.errors.toStdString();
    }

    // Answered once the palette shows.
    auto& palette = application().delegate().floatingPalette();
    EXPECT_EQ(runAction("palette").status, 0);
    QWidget const* panel = palette.panel();
    EXPECT_TRUE(panel && panel->isVisible());
    palette.closePalette();

    auto& capture = application().delegate().screenCapture();
    {
        // An alert of ours waits for its answer: the overlay would get no input.
        QMessageBox alert(QMessageBox::Information, "Wordloom test", "an alert");
        alert.setWindowModality(Qt::ApplicationModal);
        alert.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
        auto run = runAction("capture");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains("prompt")) << run.errors.toStdString();
        EXPECT_FALSE(capture.isActive());
    }
    {
        // A sheet over one window only (the protected terms sheet) is no obstacle.
        QWidget window;
        window.setWindowTitle("Wordloom test sheet owner");
        window.resize(300, 200);
        window.show();
        QDialog sheet(&window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        EXPECT_EQ(runAction("capture").status, 0);
        EXPECT_TRUE(capture.isActive());
        // A second one while this one shows cannot run.
        auto again = runAction("capture");
        EXPECT_EQ(again.status, 1);
        EXPECT_FALSE(again.errors.isEmpty());
        capture.cancelActiveCapture();
        Application::settle(200);
    }
}

} // namespace
} // namespace wordloom
