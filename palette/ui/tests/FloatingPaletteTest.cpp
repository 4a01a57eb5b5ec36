// SPDX-License-Identifier: MIT
// The floating palette as a user meets it: opened from the tray menu or the hot key next to the
// pointer, clicked with the real pointer, closed by Escape and by clicks elsewhere.
#include "testsupport/ShellTestSupport.h"

#include "clipboard/ClipboardHistory.h"
#include "palette/ui/FloatingPaletteController.h"
#include "shell/ClipboardActions.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;
using testing::xdotool;

// Drives the floating palette of a running application with real X input and checks it from two
// sides: its widgets are inspected in process, while the clipboard, the active window and the
// window state are read through other programs. The fixture starts from a closed palette and a
// pointer at a known spot; a test then fills the clipboard, opens the palette from the menu, the
// hot key or the controller, and acts on it. The application instance outlives a single test, so a
// palette left open would carry over. Input arrives asynchronously, so checks follow a wait for a
// condition or a short settling time.
QString activeWindow()
{
    return xdotool({ "getactivewindow" }).value_or(QString());
}

void clickAt(QPoint global)
{
    // Moving and clicking are separate steps with a pause between them, so that the widget under
    // the pointer can see it arrive before the button goes down.
    EXPECT_TRUE(xdotool({ "mousemove", QString::number(global.x()), QString::number(global.y()) }));
    Application::settle(50);
    EXPECT_TRUE(xdotool({ "click", "1" }));
    Application::settle(150);
}

void saveScreenshot(char const* name)
{
    // The result is not checked here: the picture is for a person to look at, and the tests do not
    // depend on it.
    testing::runProgram(
        "import", { "-window", "root", QStringLiteral(WORDLOOM_BINARY_DIR "/%1.png").arg(name) });
}

class FloatingPaletteTest : public ::testing::Test {
protected:
    FloatingPaletteTest()
        : app(Application::instance())
        , palette(app.delegate().floatingPalette())
    {
        // Closed here as well as in the destructor, so that the first test too starts without a
        // palette.
        palette.closePalette();
        // The palette is placed relative to the pointer, so the exact positions expected below
        // hold only from this starting point.
        EXPECT_TRUE(xdotool({ "mousemove", "800", "400" }));
        Application::settle(50);
    }
    ~FloatingPaletteTest() override { palette.closePalette(); }

    // Opens the palette from the tray menu, as the user does, and waits until it has the focus.
    QWidget* openFromMenu()
    {
        app.openMenu();
        app.choose("openFloatingPalette");
        return shownPalette();
    }

    // Waits up to 3 seconds for a visible panel and as long again for its activation. A timeout is
    // recorded but does not stop the test, and the result may be null, so callers assert it before
    // use.
    QWidget* shownPalette()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                auto* panel = palette.panel();
                return panel && panel->isVisible();
            },
            3000));
        auto* panel = palette.panel();
        if (panel) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel, 3000)) << "the palette takes the focus for Escape";
        }
        return panel;
    }

    // Finds a button by object name, which for the transforms is the same as the title. Both a
    // null panel and a missing button give null.
    static QPushButton* button(QWidget* panel, QString const& title)
    {
        return panel ? panel->findChild<QPushButton*>(title) : nullptr;
    }

    // Counts by object name over the top-level widgets rather than asking the controller, so a
    // replaced palette that the controller no longer points to would still be counted.
    static int visiblePalettes()
    {
        int count = 0;
        for (auto* window : QApplication::topLevelWidgets())
            count += window->objectName() == "floatingPalette" && window->isVisible();
        return count;
    }

    // Must stay declared before the palette reference, whose initializer goes through it.
    Application& app;
    FloatingPaletteController& palette;
};

TEST_F(FloatingPaletteTest, OpensBelowThePointerAndTitleCasesTheClipboardWithOneClick)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("the wind in the willows"));
    auto* panel = openFromMenu();
    ASSERT_TRUE(panel);
    // The pointer sits in the middle of the 1600 x 1000 test screen.
    EXPECT_EQ(panel->frameGeometry(), QRect(660, 416, 280, 220));
    // With text on the clipboard the subtitle takes the place of the services hint.
    EXPECT_TRUE(panel->findChild<QLabel*>("subtitle"));
    EXPECT_FALSE(panel->findChild<QLabel*>("servicesHint"));
    for (auto const* title : { "Smart Case", "Title Case", "UPPERCASE", "lowercase" })
        EXPECT_TRUE(button(panel, title) && button(panel, title)->isEnabled()) << title;
    EXPECT_FALSE(button(panel, "Capitalize Words")) << "not offered in the palette";
    EXPECT_EQ(button(panel, "Title Case")->toolTip(), "Capitalize significant words for titles");
    EXPECT_EQ(
        button(panel, "Title Case")->accessibleDescription(), "Capitalize significant words for titles");
    // Above other windows, and out of the taskbar and the window switcher.
    auto state = testing::runProgram("xprop", { "-id", QString::number(panel->winId()), "_NET_WM_STATE" });
    ASSERT_TRUE(state);
    for (auto const* atom :
        { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" })
        EXPECT_TRUE(state->contains(atom)) << atom << " in " << state->toStdString();
    saveScreenshot("palette-with-text");

    auto* titleCase = button(panel, "Title Case");
    clickAt(titleCase->mapToGlobal(titleCase->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !palette.panel(); }, 2000)) << "a transform closes the palette";
    // The small words "in" and "the" stay lowercase inside the title, while the leading "the" is
    // capitalized.
    EXPECT_EQ(testing::readClipboardFromOutside(), "The Wind in the Willows");
    EXPECT_EQ(testing::clipboardTargetsFromOutside().filter("html"), QStringList {});
    // Compares addresses: the palette and the tray menu's actions must share one store, or
    // protected terms could differ between them.
    EXPECT_EQ(&app.delegate().clipboardActions().termsStore(), palette.termsStore());

    app.delegate().clipboardActions().restoreClipboard();
    EXPECT_EQ(testing::readClipboardFromOutside(), "the wind in the willows");
}

TEST_F(FloatingPaletteTest, WithoutTextShowsTheServicesHintAndDisabledButtons)
{
    // The length is given explicitly, and the clipboard offers an image type and no text.
    EXPECT_TRUE(testing::setClipboardFromOutside(QByteArray("\x89PNG\r\n", 6), "image/png"));
    auto* panel = openFromMenu();
    ASSERT_TRUE(panel);
    // 30 pixels taller than the 220 of the palette with text.
    EXPECT_EQ(panel->frameGeometry().size(), QSize(280, 250));
    EXPECT_TRUE(panel->findChild<QLabel*>("servicesHint"));
    EXPECT_TRUE(panel->findChild<QPushButton*>("servicesHelp"));
    for (auto const* title : { "Smart Case", "Title Case", "UPPERCASE", "lowercase" })
        EXPECT_TRUE(button(panel, title) && !button(panel, title)->isEnabled()) << title;
    saveScreenshot("palette-without-text");

    auto* titleCase = button(panel, "Title Case");
    clickAt(titleCase->mapToGlobal(titleCase->rect().center()));
    EXPECT_EQ(palette.panel(), panel) << "a disabled button does nothing";
    EXPECT_EQ(testing::clipboardTargetsFromOutside().filter("image/png").size(), 1);

    // The help opens as a modal alert; the click that opened it runs until it is answered.
    bool helpShown = false;
    // Queued before the click, because the click does not return while the alert is open; the
    // alert's own event loop runs this. If no alert appears within 3 seconds, helpShown stays
    // false and the check after the click fails.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor(
                [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 3000))
            return;
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        helpShown = alert && alert->text() == "Transform Text in Place";
        if (alert)
            alert->accept();
    });
    auto* help = panel->findChild<QPushButton*>("servicesHelp");
    ASSERT_TRUE(help);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_TRUE(helpShown);
}

TEST_F(FloatingPaletteTest, EscapeClosesItAndTheFocusGoesBackToTheWindowThatHadIt)
{
    QWidget other;
    other.setWindowTitle("Another Wordloom window");
    other.setGeometry(100, 100, 300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The window must be mapped before it can be activated, hence the wait for exposure above;
    // --sync returns once the activation has happened.
    EXPECT_TRUE(xdotool({ "windowactivate", "--sync", QString::number(other.winId()) }));
    auto const before = activeWindow();

    EXPECT_TRUE(testing::setClipboardFromOutside("some text"));
    // Opened through the controller, so that no menu comes between the other window and the
    // palette.
    palette.showPalette();
    auto* panel = shownPalette();
    ASSERT_TRUE(panel);
    // Both sides are decimal window ids, so they can be compared as text.
    EXPECT_EQ(activeWindow(), QString::number(panel->winId()));
    EXPECT_TRUE(xdotool({ "key", "Escape" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !palette.panel(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == before; }, 2000));
}

TEST_F(FloatingPaletteTest, AClickInAnotherWordloomWindowClosesItAndStillActsThere)
{
    QWidget other;
    // Spans x 100 to 400, clear of the palette, whose left edge is at 660 for a pointer at x 800.
    other.setGeometry(100, 100, 300, 200);
    auto* clickMe = new QPushButton("Click me", &other);
    clickMe->setGeometry(20, 20, 120, 40);
    int clicks = 0;
    QObject::connect(clickMe, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    EXPECT_TRUE(testing::setClipboardFromOutside("some text"));
    palette.showPalette();
    ASSERT_TRUE(shownPalette());
    clickAt(clickMe->mapToGlobal(clickMe->rect().center()));
    EXPECT_FALSE(palette.panel());
    // Exactly one: the click that closes the palette is neither swallowed nor delivered twice.
    EXPECT_EQ(clicks, 1);
}

TEST_F(FloatingPaletteTest, TheHotKeyOpensItAndASecondOpeningReplacesTheFirst)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("some text"));
    // The palette chord's default, pressed as the user does.
    EXPECT_TRUE(xdotool({ "key", "ctrl+alt+super+t" }));
    auto* first = shownPalette();
    ASSERT_TRUE(first);
    // Becomes null when the first panel is deleted, so a new panel allocated at the same address
    // is not mistaken for the old one.
    QPointer<QWidget> firstPanel(first);
    EXPECT_TRUE(xdotool({ "mousemove", "300", "300" }));
    Application::settle(50);
    EXPECT_TRUE(xdotool({ "key", "ctrl+alt+super+t" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette.panel() && palette.panel() != firstPanel; }, 2000));
    Application::settle(100);
    EXPECT_EQ(visiblePalettes(), 1);
    // Centred under the pointer and 16 below it: 300 - 280 / 2 = 160 and 300 + 16 = 316.
    EXPECT_EQ(palette.panel()->frameGeometry().topLeft(), QPoint(160, 316));

    auto* close = palette.panel()->findChild<QToolButton*>("close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), "Close");
    clickAt(close->mapToGlobal(close->rect().center()));
    EXPECT_FALSE(palette.panel());
    EXPECT_EQ(visiblePalettes(), 0);
}

TEST_F(FloatingPaletteTest, AnHtmlOnlyClipboardIsLeftAsItWasSinceRestoreCouldNotBringItBack)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("<p>the <b>wind</b> in the willows</p>", "text/html"));
    auto* panel = openFromMenu();
    ASSERT_TRUE(panel);
    auto* upper = button(panel, "UPPERCASE");
    ASSERT_TRUE(upper && upper->isEnabled()) << "HTML counts as text for the palette's state";
    clickAt(upper->mapToGlobal(upper->rect().center()));
    // Nothing is expected to happen, so there is no condition to wait for, only time in which a
    // wrong change could show.
    Application::settle(300);
    EXPECT_TRUE(palette.panel()) << "a transform that found no text leaves the palette open";
    // The exact list also rules out a second HTML target beside the original one.
    EXPECT_EQ(testing::clipboardTargetsFromOutside().filter("html"), QStringList { "text/html" });
    EXPECT_EQ(testing::readClipboardFromOutside("text/html"), "<p>the <b>wind</b> in the willows</p>");
}

} // namespace
} // namespace wordloom
