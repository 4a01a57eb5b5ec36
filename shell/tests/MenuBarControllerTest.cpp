// SPDX-License-Identifier: MIT
#include "testsupport/ShellTestSupport.h"

#include "capture/CaptureHistory.h"
#include "engine/TextStatistics.h"
#include "settings/AppSettings.h"
#include "shell/ClipboardActions.h"
#include "shell/MenuBarController.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;

struct ItemState {
    QString name;
    bool enabled;
};

// Flattens a menu into one string per action, in the order shown, so that a whole menu can be
// compared with one list. Separators become "---". Other texts stay raw: a key equivalent still
// follows its tab, and an escaped ampersand is still doubled.
std::vector<QString> namesAndTitles(QMenu const& menu)
{
    std::vector<QString> entries;
    for (auto* action : menu.actions())
        entries.push_back(action->isSeparator() ? QStringLiteral("---") : action->text());
    return entries;
}

// The tests share one application, and TearDown only closes the menu and forgets what the
// presenter has shown. Clipboard, settings and capture history carry over from test to test, so a
// test that depends on one of them has to set it first.
class MenuBarControllerTest : public ::testing::Test {
protected:
    Application& app { Application::instance() };

    void TearDown() override
    {
        app.closeMenu();
        app.presenter().forget();
    }
    // A name that is not in the menu fails the test here and counts as disabled, so
    // EXPECT_FALSE(enabled(...)) cannot pass quietly on a misspelt or removed entry.
    bool enabled(QString const& name)
    {
        auto* action = app.item(name);
        EXPECT_TRUE(action) << name.toStdString();
        return action && action->isEnabled();
    }
};

TEST_F(MenuBarControllerTest, ShowsItsIconInTheTray)
{
    auto* item = app.delegate().menuBarController().statusItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
    // The bundled drawing, as the test desktop has no icon theme.
    EXPECT_FALSE(item->icon().pixmap(22, 22).isNull());
    EXPECT_FALSE(app.item("openSettings")->icon().pixmap(16, 16).isNull());
    // The tray host is a program of its own and may come up later than this one, hence the wait of
    // up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    EXPECT_EQ(item->contextMenu(), &app.menu());
}

// Clicks on the tray icon as the tray host delivers them: a single click opens the menu, and
// the second click of a double click must not close it again.
TEST_F(MenuBarControllerTest, AClickOrADoubleClickOnTheIconLeavesTheMenuOpen)
{
    // The icon's own window in the tray; Qt reports the embedded icon's geometry only locally.
    QProcess search;
    // With --sync, xdotool itself waits until a matching window exists; waitForFinished limits
    // that to ten seconds.
    search.start("xdotool", { "search", "--sync", "--onlyvisible", "--classname", "MenuBarControllerTest" });
    ASSERT_TRUE(search.waitForFinished(10000));
    // The search prints one window id per line; the first match is used.
    auto const icon = QString::fromUtf8(search.readAllStandardOutput()).split('\n').first().trimmed();
    ASSERT_FALSE(icon.isEmpty());
    // The first round adds no options and so sends a single click; the second sends two clicks 120
    // ms apart, which arrive as a double click.
    for (auto const& options : { QStringList {}, QStringList { "--repeat", "2", "--delay", "120" } }) {
        QStringList arguments { "mousemove", "--window", icon, "10", "10", "click" };
        ASSERT_EQ(QProcess::execute("xdotool", arguments + options + QStringList { "1" }), 0);
        // The click comes from another process, so the event loop must run here before the menu
        // can react. The time also covers the second click and anything it might close.
        Application::settle(600);
        EXPECT_TRUE(app.menu().isVisible()) << options.join(' ').toStdString();
        // A later click elsewhere still closes it.
        ASSERT_EQ(QProcess::execute("xdotool", { "mousemove", "800", "500", "click", "1" }), 0);
        Application::settle(300);
        EXPECT_FALSE(app.menu().isVisible());
    }
}

TEST_F(MenuBarControllerTest, ListsAllEntriesInOrderWithKeyEquivalents)
{
    // Brings the titles up to date without opening the menu.
    app.delegate().menuBarController().rebuildMenu();
    auto entries = namesAndTitles(app.menu());
    // Entry 17 is the clipboard status line. Its text depends on what earlier tests left on the
    // clipboard, so it is compared with itself and only its place is checked. If the menu had
    // fewer than 18 entries, at() would throw.
    std::vector<QString> const expected {
        "Smart Case",
        QString::fromUtf8("Title Case\tShift+Super+T"),
        "UPPERCASE",
        "lowercase",
        "Capitalize Words",
        "Line Processing",
        "---",
        "Clear Formatting",
        "Automatically Clear Formatting",
        QString::fromUtf8("Paste as Plain Text\tAlt+Shift+Super+V"),
        "---",
        QString::fromUtf8("Capture Text from Screen\tShift+Super+2"),
        QString::fromUtf8("Open Floating Palette\tCtrl+Alt+Super+T"),
        "---",
        "Restore Previous Clipboard",
        "Capture History",
        "---",
        entries.at(17),
        "---",
        QString::fromUtf8("Settings…"),
        "---",
        QString::fromUtf8("Quit Wordloom\tSuper+Q"),
    };
    EXPECT_EQ(entries, expected);
    for (auto const* name : { "smartCaseClipboard", "uppercaseClipboard", "lowercaseClipboard",
             "capitalizeWordsClipboard", "clearFormatting" }) {
        // A command without a shortcut has an empty key but still carries the modifier value
        // 0x100, so the modifiers alone do not tell whether there is a shortcut.
        EXPECT_EQ(app.item(name)->property("keyEquivalent").toString(), "") << name;
        EXPECT_EQ(app.item(name)->property("keyEquivalentModifiers").toUInt(), 0x100u) << name;
    }
    EXPECT_FALSE(app.item("openSettings")->icon().isNull());
    EXPECT_TRUE(app.item("toggleAutomaticallyClearFormatting")->isCheckable());

    auto* lineProcessing = app.item("lineProcessing")->menu();
    ASSERT_TRUE(lineProcessing);
    // Qt reads a single ampersand in an action's text as a mnemonic marker, so the literal one in
    // the last title has to be doubled.
    EXPECT_EQ(namesAndTitles(*lineProcessing),
        (std::vector<QString> { "Sort", "Remove Duplicates", "Remove Empty", "---",
            QString::fromUtf8("Number…"), "Bullet", QString::fromUtf8("Join…"), QString::fromUtf8("Split…"),
            "---", "HTML to Plain Text", "Matching Regex", QString::fromUtf8("Containing…"), "---",
            "Fix Whitespace", QString::fromUtf8("Find && Replace Clipboard…") }));
    for (auto* action : lineProcessing->actions())
        EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();
}

TEST_F(MenuBarControllerTest, AnEmptyClipboardDisablesTheTextCommands)
{
    // The clipboard is not really empty: it offers an image type and no text, which must count as
    // no text. The length is given explicitly, and these six bytes are never decoded as a picture
    // by this test.
    EXPECT_TRUE(testing::setClipboardFromOutside(QByteArray("\x89PNG\r\n", 6), "image/png"));
    app.openMenu();
    for (auto const* name :
        { "smartCaseClipboard", "titleCaseClipboard", "uppercaseClipboard", "lowercaseClipboard",
            "capitalizeWordsClipboard", "lineProcessing", "clearFormatting", "pasteAsPlainText" })
        EXPECT_FALSE(enabled(name)) << name;
    // These entries do not work on the clipboard's text, so its absence must not disable them.
    for (auto const* name : { "toggleAutomaticallyClearFormatting", "captureTextFromScreen",
             "openFloatingPalette", "openSettings", "quit" })
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_EQ(app.item("clipboardStatus")->text(), "No text on clipboard");
    EXPECT_FALSE(enabled("clipboardStatus"));
}

TEST_F(MenuBarControllerTest, TextOnTheClipboardEnablesThemAndShowsItsStatistics)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("one two\nthree"));
    app.openMenu();
    for (auto const* name : { "smartCaseClipboard", "titleCaseClipboard", "lineProcessing", "clearFormatting",
             "pasteAsPlainText" })
        EXPECT_TRUE(enabled(name)) << name;
    // The expected text comes from TextStatistics itself, so this checks that the menu shows the
    // summary, not how the summary is worded.
    auto expected = TextStatistics(u"one two\nthree").summary();
    EXPECT_EQ(app.item("clipboardStatus")->text().toStdU16String(), expected);
    // The status line is a label rather than a command, so it stays disabled even when there is
    // text.
    EXPECT_FALSE(enabled("clipboardStatus"));
}

TEST_F(MenuBarControllerTest, TheTrayTooltipSaysSoWhileALargeTextIsWorkedOn)
{
    auto* item = app.delegate().menuBarController().statusItem();
    ASSERT_TRUE(item);
    QByteArray large;
    // Adds numbered lines until the text holds at least 8 << 20 = 8388608 bytes, enough work for
    // the busy tooltip to stay up while it is sampled below.
    for (int line = 0; large.size() < (8 << 20); ++line)
        large += "line " + QByteArray::number(line) + " of a long text to transform\n";
    EXPECT_TRUE(testing::setClipboardFromOutside(large));
    app.openMenu();
    QStringList seen;
    auto& actions = app.delegate().clipboardActions();
    actions.transformClipboard(TextTransformKind::uppercase);
    actions.transformClipboard(TextTransformKind::lowercase); // waits its turn
    // qWaitFor runs the event loop between calls of this predicate. Each call notes the tooltip if
    // it differs from the last one seen, so the list holds the sequence of changes until both
    // transforms are done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (seen.isEmpty() || seen.back() != item->toolTip())
                seen << item->toolTip();
            return actions.isIdle();
        },
        30000));
    EXPECT_TRUE(seen.contains(QString::fromUtf8("Wordloom \u2014 working on a large text\u2026")))
        << seen.join('|').toStdString();
    EXPECT_EQ(item->toolTip(), "Wordloom");
    auto const result = testing::readClipboardFromOutside();
    ASSERT_TRUE(result);
    // Lowercasing last leaves lower case; the opposite order would have left upper case.
    EXPECT_EQ(*result, large.toLower()) << "both ran, in the order asked";
    app.closeMenu();
}

TEST_F(MenuBarControllerTest, RestoreIsEnabledAfterARewriteAndDisabledAfterRestoring)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("restore me"));
    app.openMenu();
    app.choose("uppercaseClipboard");
    EXPECT_EQ(testing::readClipboardFromOutside(), "RESTORE ME");
    app.openMenu();
    EXPECT_TRUE(enabled("restoreClipboard"));
    EXPECT_EQ(app.item("clipboardStatus")->text().toStdU16String(), TextStatistics(u"RESTORE ME").summary());

    // Restoring uses up the saved text, so the entry is disabled at the next opening.
    app.choose("restoreClipboard");
    EXPECT_EQ(testing::readClipboardFromOutside(), "restore me");
    app.openMenu();
    EXPECT_FALSE(enabled("restoreClipboard"));
    // Choosing the disabled entry must change nothing: the clipboard keeps its text and no alert
    // appears.
    app.choose("restoreClipboard");
    EXPECT_EQ(testing::readClipboardFromOutside(), "restore me");
    EXPECT_TRUE(app.presenter().shown().empty());
}

TEST_F(MenuBarControllerTest, KeyEquivalentsFollowShortcutChangesAtTheNextOpening)
{
    auto& settings = AppSettings::shared();
    ASSERT_TRUE(settings.setShortcut({ 11, 0x1100 }, KeyboardShortcutID::titleCase)); // Control-Command-B
    app.openMenu();
    EXPECT_EQ(app.item("titleCaseClipboard")->text(), QString::fromUtf8("Title Case\tCtrl+Super+B"));
    app.closeMenu();

    // A key without a character gives no display text, so the title loses its tab and suffix,
    // while the modifiers property still holds 0x300.
    ASSERT_TRUE(settings.setShortcut({ 122, 0x300 }, KeyboardShortcutID::titleCase)); // F1 has no character
    app.openMenu();
    // Looked up again after opening, because a rebuild replaces the actions and an older pointer
    // may no longer be valid.
    auto* titleCase = app.item("titleCaseClipboard");
    EXPECT_EQ(titleCase->text(), "Title Case");
    EXPECT_EQ(titleCase->property("keyEquivalent").toString(), "");
    EXPECT_EQ(titleCase->property("keyEquivalentModifiers").toUInt(), 0x300u);
    app.closeMenu();
    // The menu is not opened again after this; running the event loop has to be enough to bring
    // the default title back. It also undoes the changed shortcut for the tests that follow.
    settings.restoreDefaultShortcuts();
    Application::settle();
    EXPECT_EQ(app.item("titleCaseClipboard")->text(), QString::fromUtf8("Title Case\tShift+Super+T"));
}

TEST_F(MenuBarControllerTest, CaptureHistoryListsRestoresAndClearsCaptures)
{
    auto& captures = app.delegate().captureHistory();
    captures.clear();
    app.openMenu();
    auto* submenu = app.item("captureHistory")->menu();
    ASSERT_TRUE(submenu);
    EXPECT_EQ(namesAndTitles(*submenu), std::vector<QString> { "No Captures" });
    EXPECT_FALSE(submenu->actions().at(0)->isEnabled());
    app.closeMenu();

    // The text is 10 + 60 = 70 characters long. Its menu title has 56, the last being the
    // ellipsis, and shows the line break as a space; the tooltip keeps the text whole.
    std::u16string const longText = u"Total:\n42 " + std::u16string(60, u'x');
    captures.add(u"first capture");
    captures.add(longText);
    app.openMenu();
    submenu = app.item("captureHistory")->menu();
    auto entries = submenu->actions();
    // Two captures, newest first, then a separator and the command that clears them.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->text().size(), 56);
    EXPECT_TRUE(entries[0]->text().startsWith("Total: 42 xxx"));
    EXPECT_TRUE(entries[0]->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(entries[0]->toolTip().toStdU16String(), longText);
    EXPECT_EQ(entries[0]->data().toString().toStdString(), captures.items()[0].id.toString());
    EXPECT_EQ(entries[1]->text(), "first capture");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->text(), "Clear Capture History");

    EXPECT_TRUE(testing::setClipboardFromOutside("before restoring a capture"));
    // The first entry of that name is the newest capture.
    app.choose("restoreCaptureFromHistory");
    // The clipboard receives the stored capture with its line break, not the shortened title.
    EXPECT_EQ(testing::readClipboardFromOutside()->toStdString(), "Total:\n42 " + std::string(60, 'x'));
    app.openMenu();
    EXPECT_TRUE(enabled("restoreClipboard"));
    // Restoring a capture neither adds one nor removes it from the history.
    EXPECT_EQ(captures.items().size(), 2u);
    app.choose("clearCaptureHistory");
    EXPECT_TRUE(captures.items().empty());
    app.openMenu();
    EXPECT_EQ(namesAndTitles(*app.item("captureHistory")->menu()), std::vector<QString> { "No Captures" });
}

TEST_F(MenuBarControllerTest, AutomaticClearFormattingSwitchesOnClearingHtmlAtOnceAndOffDirectly)
{
    auto& settings = AppSettings::shared();
    // The menu entry toggles, so the setting must be off beforehand for the first choice to switch
    // it on.
    settings.setAutomaticallyClearFormatting(false);
    EXPECT_TRUE(testing::setClipboardFromOutside("<p>Hello <b>rich</b> world</p>", "text/html"));
    app.openMenu();
    EXPECT_FALSE(app.item("toggleAutomaticallyClearFormatting")->isChecked());
    app.choose("toggleAutomaticallyClearFormatting");
    EXPECT_TRUE(settings.automaticallyClearFormatting());
    // Nothing new was copied: switching on has to clear the formatting already on the clipboard.
    EXPECT_FALSE(testing::clipboardTargetsFromOutside().contains("text/html"));
    auto plain = testing::readClipboardFromOutside();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->contains("Hello rich world")) << plain->toStdString();

    app.openMenu();
    EXPECT_TRUE(app.item("toggleAutomaticallyClearFormatting")->isChecked());
    app.choose("toggleAutomaticallyClearFormatting");
    EXPECT_FALSE(settings.automaticallyClearFormatting());
    EXPECT_TRUE(testing::setClipboardFromOutside("<p>stays rich</p>", "text/html"));
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a clearing still switched on could act.
    Application::settle(700);
    EXPECT_TRUE(testing::clipboardTargetsFromOutside().contains("text/html"));
}

TEST_F(MenuBarControllerTest, BecomingActiveRebuildsTheMenu)
{
    app.delegate().menuBarController().rebuildMenu();
    // Kept only to compare addresses. The rebuild may delete this action, so it must not be
    // dereferenced afterwards.
    auto* before = app.item("smartCaseClipboard");
    app.delegate().applicationDidBecomeActive();
    EXPECT_NE(app.item("smartCaseClipboard"), nullptr);
    EXPECT_FALSE(app.menu().actions().contains(before));
}

} // namespace
} // namespace wordloom
