// SPDX-License-Identifier: MIT
#include "testsupport/ShellTestSupport.h"

#include "shell/ClipboardActions.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;
using testing::PasteTarget;
using testing::xdotool;

// The form in which PasteTarget records a press of V, with Qt's modifier bits as a decimal number:
// Control alone gives "key V 67108864". Comparing the whole string means a press with Super, Alt
// or Shift still held does not match.
QString const controlOnly = QStringLiteral("key V %1").arg(static_cast<int>(Qt::ControlModifier));

TEST(PasteAsPlainText, ReachesTheFocusedFieldAsControlVOnceTheHotKeyIsReleased)
{
    auto& app = Application::instance();
    PasteTarget target;
    EXPECT_TRUE(testing::setClipboardFromOutside("a\r\nb"));

    // The hot key's own modifiers are still down when the paste starts.
    EXPECT_TRUE(xdotool({ "keydown", "super+alt+shift" }));
    app.delegate().clipboardActions().pastePlainText(PasteMode::silent);
    // While the keys are held, the clipboard is already rewritten with plain line breaks, but no
    // keystroke may go out.
    Application::settle(300);
    EXPECT_TRUE(target.vPresses().isEmpty()) << target.vPresses().join(',').toStdString();
    EXPECT_EQ(testing::readClipboardFromOutside(), "a\nb");
    EXPECT_TRUE(xdotool({ "keyup", "super+alt+shift" }));

    // The target asks us for the clipboard after the keystroke, so we keep serving it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.text() == "a\nb"; }, 5000))
        << target.text().toStdString();
    // The text has arrived; the extra time lets a second, unwanted keystroke show up before the
    // presses are compared.
    Application::settle(200);
    EXPECT_EQ(target.vPresses(), QStringList { controlOnly });
    EXPECT_TRUE(app.presenter().shown().empty());
}

TEST(PasteAsPlainText, FromTheMenuPastesIntoTheWindowThatHadFocus)
{
    auto& app = Application::instance();
    // The target has to exist before the menu opens, as it is the window the paste must return to.
    PasteTarget target;
    EXPECT_TRUE(testing::setClipboardFromOutside("from the menu"));
    app.openMenu();
    app.choose("pasteAsPlainText");
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.text() == "from the menu"; }, 5000))
        << target.text().toStdString();
    EXPECT_EQ(target.vPresses(), QStringList { controlOnly });
    app.openMenu();
    // The text was plain already, yet the paste still leaves something to restore.
    EXPECT_TRUE(app.item("restoreClipboard")->isEnabled());
    app.closeMenu();
}

TEST(PasteAsPlainText, BlankClipboardAlertsFromTheMenuAndStaysSilentFromTheHotKey)
{
    auto& app = Application::instance();
    // These tests have no fixture to clear the presenter, so alerts from earlier ones are dropped
    // here.
    app.presenter().forget();
    // Spaces and a line break alone count as no text. Both modes refuse it and leave the clipboard
    // as it was; only the interactive one shows an alert.
    EXPECT_TRUE(testing::setClipboardFromOutside(" \n "));
    app.delegate().clipboardActions().pastePlainText(PasteMode::silent);
    Application::settle();
    EXPECT_TRUE(app.presenter().shown().empty());
    app.delegate().clipboardActions().pastePlainText(PasteMode::interactive);
    Application::settle();
    EXPECT_EQ(app.presenter().alerts(), std::vector<std::u16string> { u"Clipboard does not contain text." });
    EXPECT_EQ(testing::readClipboardFromOutside(), " \n ");
}

} // namespace
} // namespace wordloom
