// SPDX-License-Identifier: MIT
// Recording in a real Settings window: key presses come from a second X client (xdotool), so
// they arrive as the X server delivers them, with keycodes, keysyms and auto-repeat.
#include "platform/memory/MemoryUserDefaults.h"
#include "platform/x11/X11KeyboardMap.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "settings/ui/ShortcutRecorderRow.h"
#include "settings/ui/ShortcutRecordingMonitor.h"
#include "testsupport/X11TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Each chord as a user types it, with a moment for it to arrive.
void pressKey(QString const& chord)
{
    EXPECT_TRUE(testing::xdotool({ QStringLiteral("key"), chord }));
    QTest::qWait(150);
}

void pressKeys(QStringList const& chords)
{
    for (auto const& chord : chords)
        pressKey(chord);
}

class ShortcutRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsActions actions;
        actions.unregisterHotKeys = [this] { m_steps << QStringLiteral("off"); };
        actions.registerHotKeys = [this] { m_steps << QStringLiteral("on"); };
        actions.beep = [this] { ++m_beeps; };
        actions.keyboardMap = &m_keyboard;
        m_view = std::make_unique<ProtectedTermsEditorView>(m_terms, m_settings, actions, [] {});
        m_view->resize(520, 680);
        m_view->show();
        m_view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    void startRecording(KeyboardShortcutID id)
    {
        auto* button = m_view->recorderRow(id)->button();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(m_view->recordingShortcut().id(), id);
    }

    // A test that stops while still recording (a failed check, a key taken by another client)
    // leaves the window to bring the hot keys back as it goes.
    void TearDown() override
    {
        m_view.reset();
        EXPECT_EQ(m_steps.count(QStringLiteral("off")), m_steps.count(QStringLiteral("on")));
    }

    KeyboardShortcutChord chord(KeyboardShortcutID id) const { return m_settings.shortcut(id); }

    MemoryUserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    ProtectedTermsStore m_terms { m_defaults };
    QStringList m_steps;
    int m_beeps { 0 };
    X11KeyboardMap m_keyboard;
    // Last, so it goes first: closing it calls back into the members above.
    std::unique_ptr<ProtectedTermsEditorView> m_view;
};

TEST_F(ShortcutRecordingTest, ShiftAloneBeepsTheNextQualifyingChordIsTaken)
{
    startRecording(KeyboardShortcutID::titleCase);
    auto* row = m_view->recorderRow(KeyboardShortcutID::titleCase);
    EXPECT_EQ(row->button()->text(), QStringLiteral("Type Shortcut"));
    pressKeys({ QStringLiteral("shift+t") });
    EXPECT_EQ(m_beeps, 1);
    EXPECT_TRUE(row->isShowingRefusal());
    EXPECT_EQ(m_view->recordingShortcut().id(), KeyboardShortcutID::titleCase);

    pressKeys({ QStringLiteral("shift+alt+t") });
    EXPECT_EQ(chord(KeyboardShortcutID::titleCase), (KeyboardShortcutChord { 17, 0xA00 }));
    EXPECT_FALSE(m_view->recordingShortcut().id());
    EXPECT_EQ(row->button()->text(), QStringLiteral("Alt+Shift+T"));
    EXPECT_EQ(m_steps, (QStringList { "off", "on" }));
    EXPECT_TRUE(m_view->generalHelpText().contains(QStringLiteral("Alt+Shift+T applies Title Case")));
}

TEST_F(ShortcutRecordingTest, TheKeyIsTheUnshiftedOneAndFunctionKeysNeedAModifier)
{
    startRecording(KeyboardShortcutID::screenCapture);
    // Shift+2 types "at" on this layout; the chord still names the 2 key.
    pressKeys({ QStringLiteral("ctrl+shift+2") });
    EXPECT_EQ(chord(KeyboardShortcutID::screenCapture), (KeyboardShortcutChord { 19, 0x1200 }));

    startRecording(KeyboardShortcutID::screenCapture);
    pressKeys({ QStringLiteral("F5") });
    EXPECT_EQ(m_beeps, 1);
    pressKeys({ QStringLiteral("ctrl+F5") });
    EXPECT_EQ(chord(KeyboardShortcutID::screenCapture), (KeyboardShortcutChord { 96, 0x1000 }));
}

TEST_F(ShortcutRecordingTest, AChordOfAnotherShortcutBeepsAndRecordingGoesOn)
{
    startRecording(KeyboardShortcutID::titleCase);
    pressKeys({ QStringLiteral("ctrl+alt+super+t") });
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(chord(KeyboardShortcutID::titleCase), defaultChord(KeyboardShortcutID::titleCase));
    EXPECT_EQ(m_view->recordingShortcut().id(), KeyboardShortcutID::titleCase);
    pressKeys({ QStringLiteral("Escape") });
    EXPECT_FALSE(m_view->recordingShortcut().id());
    EXPECT_EQ(chord(KeyboardShortcutID::titleCase), defaultChord(KeyboardShortcutID::titleCase));
    EXPECT_EQ(m_steps, (QStringList { "off", "on" }));
}

TEST_F(ShortcutRecordingTest, DeleteRestoresTheDefaultUnlessAnotherShortcutHasIt)
{
    m_settings.setShortcut({ 16, 0x1800 }, KeyboardShortcutID::screenCapture);
    startRecording(KeyboardShortcutID::screenCapture);
    pressKeys({ QStringLiteral("Delete") });
    EXPECT_EQ(chord(KeyboardShortcutID::screenCapture), defaultChord(KeyboardShortcutID::screenCapture));

    // Title Case holds the palette's default: Delete ends the recording without a beep and
    // leaves the palette as it was.
    m_settings.setShortcut({ 16, 0x1800 }, KeyboardShortcutID::palette);
    m_settings.setShortcut(defaultChord(KeyboardShortcutID::palette), KeyboardShortcutID::titleCase);
    startRecording(KeyboardShortcutID::palette);
    pressKeys({ QStringLiteral("BackSpace") });
    EXPECT_FALSE(m_view->recordingShortcut().id());
    EXPECT_EQ(chord(KeyboardShortcutID::palette), (KeyboardShortcutChord { 16, 0x1800 }));
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(ShortcutRecordingTest, KeysReachNoControlWhileRecording)
{
    startRecording(KeyboardShortcutID::pastePlainText);
    auto* button = m_view->recorderRow(KeyboardShortcutID::pastePlainText)->button();
    button->setFocus();
    // Space would press the focused button, which stops the recording; it only beeps.
    pressKeys({ QStringLiteral("space") });
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(m_view->recordingShortcut().id(), KeyboardShortcutID::pastePlainText);
    pressKeys({ QStringLiteral("ctrl+alt+Return") });
    EXPECT_EQ(chord(KeyboardShortcutID::pastePlainText), (KeyboardShortcutChord { 36, 0x1800 }));
}

// The X server's repeats reach Qt as presses marked auto-repeat; whether Qt can tell them
// from new presses depends on the server, so the marked presses are made here.
TEST_F(ShortcutRecordingTest, AHeldKeyCountsOnce)
{
    startRecording(KeyboardShortcutID::pastePlainText);
    auto* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    constexpr quint32 f5Keysym = 0xffc2;
    for (bool repeat : { false, true, true, true }) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, 0, f5Keysym, 0, {}, repeat);
        QApplication::sendEvent(focus, &press);
    }
    EXPECT_EQ(m_beeps, 1);
    for (bool repeat : { false, true, true }) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier, 0, f5Keysym, 0, {}, repeat);
        QApplication::sendEvent(focus, &press);
    }
    EXPECT_EQ(chord(KeyboardShortcutID::pastePlainText), (KeyboardShortcutChord { 96, 0x1000 }));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(ShortcutRecordingTest, MovingToAnotherRowKeepsTheHotKeysOffClosingBringsThemBack)
{
    startRecording(KeyboardShortcutID::titleCase);
    startRecording(KeyboardShortcutID::palette);
    EXPECT_EQ(m_steps, (QStringList { "off" }));
    auto* palette = m_view->recorderRow(KeyboardShortcutID::palette)->button();
    auto* access = QAccessible::queryAccessibleInterface(palette);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Floating Palette"));
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("Recording a new shortcut"));
    EXPECT_EQ(access->text(QAccessible::Description), recorderHint());

    m_view.reset();
    EXPECT_EQ(m_steps, (QStringList { "off", "on" }));
}

TEST_F(ShortcutRecordingTest, ClosingTheWindowWhileRecordingBringsTheHotKeysBack)
{
    startRecording(KeyboardShortcutID::screenCapture);
    pressKeys({ QStringLiteral("F5") });
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(m_steps, (QStringList { "off" }));
    // The window closes at the end of the test with the recording still on.
}

TEST_F(ShortcutRecordingTest, RestoreDefaultShortcutsEndsTheRecording)
{
    m_settings.setShortcut({ 16, 0x1800 }, KeyboardShortcutID::titleCase);
    startRecording(KeyboardShortcutID::titleCase);
    auto buttons = m_view->findChildren<QPushButton*>();
    auto restore = std::find_if(buttons.begin(), buttons.end(),
        [](QPushButton* button) { return button->text() == QStringLiteral("Restore Default Shortcuts"); });
    ASSERT_NE(restore, buttons.end());
    QTest::mouseClick(*restore, Qt::LeftButton);
    EXPECT_FALSE(m_view->recordingShortcut().id());
    EXPECT_EQ(chord(KeyboardShortcutID::titleCase), defaultChord(KeyboardShortcutID::titleCase));
    auto* access
        = QAccessible::queryAccessibleInterface(m_view->recorderRow(KeyboardShortcutID::titleCase)->button());
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("Shift+Super+T"));
}

} // namespace
} // namespace wordloom
