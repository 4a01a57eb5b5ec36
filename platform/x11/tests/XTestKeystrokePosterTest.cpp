// SPDX-License-Identifier: MIT
#include "platform/x11/XTestKeystrokePoster.h"
#include "testsupport/X11TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::xdotool;

// Sends a real paste keystroke through XTestKeystrokePoster and looks at what reaches a focused
// window. SetUp shows a RecordingField, waits until its window is active and puts known text on
// the clipboard. The tests then post, keep the event loop running until the callback has come, and
// judge by the field's text, which shows that the paste took effect, and by the recorded V
// presses, which show the modifiers that came with it.
struct KeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
};

// A text field that remembers which V presses reached it and with which modifiers.
class RecordingField : public QLineEdit {
public:
    std::vector<KeyPress> vPresses;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_V)
            vPresses.push_back({ event->key(), event->modifiers() });
        // Has to be passed on: QLineEdit itself turns Control+V into a paste, and the tests wait
        // for that text.
        QLineEdit::keyPressEvent(event);
    }
};

class XTestKeystrokePosterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field.setWindowTitle("Keystroke target");
        field.resize(300, 40);
        field.show();
        field.activateWindow();
        // The keystroke goes to whichever window has the focus, so without an active field it
        // would land elsewhere. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field, 5000));
        field.setFocus();
        QGuiApplication::clipboard()->setText("pasted text");
    }

    // Runs the event loop until the poster reports back.
    std::optional<bool> postAndWait(XTestKeystrokePoster& poster)
    {
        // Stays empty if no callback comes within 5 s, so a caller that compares with true fails
        // on silence as well as on a reported false.
        std::optional<bool> result;
        poster.postPasteKeystroke([&](bool posted) { result = posted; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
            return std::nullopt;
        return result;
    }

    RecordingField field;
};

TEST_F(XTestKeystrokePosterTest, PostsExactlyOneControlVThatPastesIntoTheFocusedField)
{
    XTestKeystrokePoster poster;
    EXPECT_EQ(postAndWait(poster), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == "pasted text"; }, 3000))
        << field.text().toStdString();
    // Leaves time for a surplus V press to arrive; counting at once could miss it.
    QTest::qWait(100);
    ASSERT_EQ(field.vPresses.size(), 1u);
    EXPECT_EQ(field.vPresses[0].modifiers, Qt::ControlModifier);
}

TEST_F(XTestKeystrokePosterTest, WaitsUntilHeldModifiersAreReleased)
{
    EXPECT_TRUE(xdotool({ "keydown", "shift+alt+super" }));
    XTestKeystrokePoster poster;
    std::optional<bool> result;
    poster.postPasteKeystroke([&](bool posted) { result = posted; });
    // With Shift, Alt and Super down, the target would see a different chord from Control+V, so
    // neither a keystroke nor a report may come in this time.
    QTest::qWait(300);
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(field.vPresses.empty());

    EXPECT_TRUE(xdotool({ "keyup", "shift+alt+super" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 3000));
    EXPECT_TRUE(*result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == "pasted text"; }, 3000))
        << field.text().toStdString();
    ASSERT_EQ(field.vPresses.size(), 1u);
    EXPECT_EQ(field.vPresses[0].modifiers, Qt::ControlModifier);
}

TEST_F(XTestKeystrokePosterTest, RequestsMadeWhileWaitingEachGetTheirKeystroke)
{
    EXPECT_TRUE(xdotool({ "keydown", "ctrl" }));
    XTestKeystrokePoster poster;
    int posted = 0;
    // Adds 1 only for a reported success, so a total of 2 means that both requests were reported
    // as sent.
    poster.postPasteKeystroke([&](bool ok) { posted += ok; });
    poster.postPasteKeystroke([&](bool ok) { posted += ok; });
    QTest::qWait(100);
    EXPECT_TRUE(xdotool({ "keyup", "ctrl" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted == 2; }, 3000));
    // The text has to appear twice: two requests waiting for the same release must not be merged
    // into one keystroke.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == "pasted textpasted text"; }, 3000))
        << field.text().toStdString();
}

} // namespace
} // namespace wordloom
