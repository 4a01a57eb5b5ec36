// SPDX-License-Identifier: MIT
// `wordloom --service NAME` against a text window of another program: the selection is replaced
// in place when it belongs to the focused window, and nothing changes otherwise.
#include "testsupport/ShellTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;
using testing::xdotool;

// The text fields of other programs, each with its own toolkit.
enum class Toolkit { gtk, gtkReadOnly, tk, tkReadOnly, qt };

char const* nameOf(Toolkit toolkit)
{
    switch (toolkit) {
    case Toolkit::gtk:
        return "GTK 3 entry";
    case Toolkit::gtkReadOnly:
        return "read-only GTK 3 entry";
    case Toolkit::tk:
        return "Tk entry";
    case Toolkit::tkReadOnly:
        return "read-only Tk entry";
    case Toolkit::qt:
        return "Qt text edit";
    }
    return "";
}

// A text field in a process of its own.
class TextWindow {
public:
    TextWindow(QString const& title, QString const& text, Toolkit toolkit = Toolkit::gtk)
        : m_text(text)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                auto line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == "ready")
                    m_ready = true;
                else if (line.startsWith("text "))
                    m_text = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5).toUtf8()));
            }
        });
        // The Debian interpreter, which has the GTK and Tk bindings of the setup script.
        switch (toolkit) {
        case Toolkit::gtk:
            m_process.start("/usr/bin/python3", { QStringLiteral(WORDLOOM_GTK_TEXT_WINDOW), title, text });
            break;
        case Toolkit::gtkReadOnly:
            m_process.start(
                "/usr/bin/python3", { QStringLiteral(WORDLOOM_GTK_TEXT_WINDOW), title, text, "read-only" });
            break;
        case Toolkit::tk:
            m_process.start("/usr/bin/python3", { QStringLiteral(WORDLOOM_TK_TEXT_WINDOW), title, text });
            break;
        case Toolkit::tkReadOnly:
            m_process.start(
                "/usr/bin/python3", { QStringLiteral(WORDLOOM_TK_TEXT_WINDOW), title, text, "read-only" });
            break;
        case Toolkit::qt:
            m_process.start(QStringLiteral(WORDLOOM_PASTE_TARGET), { title, text });
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_ready; }, 15000))
            << nameOf(toolkit) << " did not start";
        auto window = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^" + title + "$" });
        EXPECT_TRUE(window);
        m_window = window ? window->split('\n').first().trimmed() : QString();
    }
    ~TextWindow()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    void focus()
    {
        EXPECT_TRUE(xdotool({ "windowactivate", "--sync", m_window }));
        Application::settle(200);
    }
    // Selects `length` characters from `start` with the keyboard, as a user would.
    void select(int start, int length)
    {
        focus();
        EXPECT_TRUE(xdotool({ "key", "Home" }));
        if (start > 0) {
            EXPECT_TRUE(xdotool({ "key", "--repeat", QString::number(start), "Right" }));
        }
        EXPECT_TRUE(xdotool({ "key", "--repeat", QString::number(length), "shift+Right" }));
        Application::settle(200);
    }
    QString text() const { return m_text; }

private:
    QProcess m_process;
    QString m_window;
    QString m_text;
    bool m_ready { false };
};

struct ServiceRun {
    int exitCode { -1 };
    QString errors;
};

// Runs the front door as a desktop shortcut would, while we (the running Wordloom) keep serving.
ServiceRun runServiceFully(QString const& name)
{
    QProcess process;
    process.start(QStringLiteral(WORDLOOM_EXECUTABLE), { "--service", name });
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError()) };
}

int runService(QString const& name)
{
    return runServiceFully(name).exitCode;
}

// What another X client reads from the PRIMARY selection.
QByteArray primaryFromOutside()
{
    QProcess xclip;
    xclip.start("xclip", { "-o", "-selection", "primary" });
    xclip.waitForFinished(5000);
    return xclip.readAllStandardOutput();
}

// An xterm whose shell side records every byte the terminal passes on, so that a test can tell
// which keys reached it.
class Terminal {
public:
    Terminal(QString const& title, QString const& line)
    {
        m_received.open();
        auto const script = QStringLiteral("printf '%s\\n' \"$1\"; stty raw -echo; exec cat > \"$2\"");
        m_process.start("xterm",
            { "-T", title, "-geometry", "60x4+150+150", "-e", "/bin/sh", "-c", script, "sh", line,
                m_received.fileName() });
        auto window = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^" + title + "$" });
        EXPECT_TRUE(window) << "xterm did not start";
        m_window = window ? window->split('\n').first().trimmed() : QString();
        Application::settle(500);
    }
    ~Terminal()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    // Double-clicks the first word of the first line, which xterm selects and owns as PRIMARY.
    void selectFirstWord()
    {
        EXPECT_TRUE(xdotool({ "windowactivate", "--sync", m_window }));
        EXPECT_TRUE(xdotool({ "mousemove", "--window", m_window, "12", "8", "click", "--repeat", "2", "1" }));
        Application::settle(300);
    }
    QByteArray received() const
    {
        QFile file(m_received.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QProcess m_process;
    QTemporaryFile m_received;
    QString m_window;
};

// Runs the service on the window's selection and waits for the window to show `expected`.
void expectReplaced(TextWindow const& window, QString const& service, QString const& expected)
{
    EXPECT_EQ(runService(service), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.text() == expected; }, 5000))
        << window.text().toStdString();
}

class InPlaceTransformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Application::instance().serveRequests()); }
};

TEST_F(InPlaceTransformTest, ReplacesTheFocusedSelectionInPlaceAndRestoreGivesBackTheClipboard)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("what was copied before"));
    TextWindow window("Wordloom test editor", "keep the wind in the willows keep");
    window.select(5, 23);

    expectReplaced(window, "transformTitleCase", "keep The Wind in the Willows keep");
    EXPECT_EQ(testing::readClipboardFromOutside(), "The Wind in the Willows");

    Application::instance().restoreFromMenu();
    EXPECT_EQ(testing::readClipboardFromOutside(), "what was copied before");
}

// A desktop shortcut runs the command while its keys are still down: the paste must wait for
// them, or the application would see Ctrl+Alt+V.
TEST_F(InPlaceTransformTest, PastesOnlyOnceTheShortcutsModifiersAreReleased)
{
    TextWindow window("Wordloom test held", "shout this");
    window.select(0, 10);
    EXPECT_TRUE(xdotool({ "keydown", "ctrl+alt" }));
    QTimer::singleShot(600, [] { EXPECT_TRUE(xdotool({ "keyup", "ctrl+alt" })); });
    EXPECT_EQ(runService("transformUppercase"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.text() == "SHOUT THIS"; }, 5000))
        << window.text().toStdString();
}

TEST_F(InPlaceTransformTest, DeclinesABlankSelectionAndASelectionOfAWindowWithoutTheFocus)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("clipboard stays"));
    TextWindow blank("Wordloom test blank", "a     b");
    blank.select(1, 4);
    EXPECT_EQ(runService("transformUppercase"), 1);

    TextWindow selected("Wordloom test selected", "left behind here");
    selected.select(0, 11);
    TextWindow focused("Wordloom test focused", "in front");
    focused.focus();
    EXPECT_EQ(runService("transformUppercase"), 1);

    Application::settle(500);
    EXPECT_EQ(blank.text(), "a     b");
    EXPECT_EQ(selected.text(), "left behind here");
    EXPECT_EQ(focused.text(), "in front");
    EXPECT_EQ(testing::readClipboardFromOutside(), "clipboard stays");
}

TEST_F(InPlaceTransformTest, ASelectionInAWordloomWindowIsTransformedToo)
{
    QWidget window;
    window.setWindowTitle("Wordloom own window");
    window.setGeometry(200, 200, 400, 60);
    auto* field = new QLineEdit("ship the widget now", &window);
    field->setGeometry(10, 10, 380, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(xdotool({ "windowactivate", "--sync", QString::number(window.winId()) }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(xdotool({ "key", "End", "shift+ctrl+Left", "shift+ctrl+Left" }));
    Application::settle(200);
    ASSERT_EQ(field->selectedText(), "widget now");

    EXPECT_EQ(runService("transformUppercase"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "ship the WIDGET NOW"; }, 5000))
        << field->text().toStdString();
}

// A paste alone does not replace a selection everywhere: a Tk entry inserts at the cursor and
// keeps the selection beside the result. Every toolkit ends with the selection replaced once.
TEST_F(InPlaceTransformTest, EachToolkitEndsWithTheSelectionReplacedOnce)
{
    for (auto toolkit : { Toolkit::gtk, Toolkit::tk, Toolkit::qt }) {
        EXPECT_TRUE(testing::setClipboardFromOutside("what was copied before"));
        TextWindow window(
            QStringLiteral("Wordloom test ") + nameOf(toolkit), "keep the wind in the willows keep", toolkit);
        window.select(5, 23);
        auto run = runServiceFully("transformTitleCase");
        EXPECT_EQ(run.exitCode, 0) << nameOf(toolkit) << ": " << run.errors.toStdString();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.text() == "keep The Wind in the Willows keep"; }, 5000))
            << nameOf(toolkit) << ": " << window.text().toStdString();
        Application::settle(300);
        EXPECT_EQ(window.text(), "keep The Wind in the Willows keep") << nameOf(toolkit);
    }
}

// Where the selection cannot be replaced the command says why and exits 1, and neither the
// application's text nor the clipboard changes.
TEST_F(InPlaceTransformTest, AReadOnlyFieldIsLeftAsItWasAndTheCommandSaysWhy)
{
    // GTK copies on the cut key of a read-only entry, and so does Tk, which keeps the selection.
    for (auto toolkit : { Toolkit::gtkReadOnly, Toolkit::tkReadOnly }) {
        EXPECT_TRUE(testing::setClipboardFromOutside("clipboard stays"));
        TextWindow window(
            QStringLiteral("Wordloom test ") + nameOf(toolkit), "look but do not touch", toolkit);
        window.select(0, 4);
        auto run = runServiceFully("transformUppercase");
        EXPECT_EQ(run.exitCode, 1) << nameOf(toolkit);
        EXPECT_TRUE(run.errors.startsWith("wordloom: "))
            << nameOf(toolkit) << ": " << run.errors.toStdString();
        Application::settle(300);
        EXPECT_EQ(window.text(), "look but do not touch") << nameOf(toolkit);
        EXPECT_EQ(testing::readClipboardFromOutside(), "clipboard stays") << nameOf(toolkit);
    }
}

// Ctrl+V in a terminal reaches the shell as "insert the next key literally"; a terminal is
// sent nothing at all.
TEST_F(InPlaceTransformTest, ATerminalIsSentNoKeysAndTheCommandSaysItIsOne)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("clipboard stays"));
    Terminal terminal("Wordloom test terminal", "select these words");
    terminal.selectFirstWord();
    ASSERT_EQ(primaryFromOutside(), "select");

    auto run = runServiceFully("transformUppercase");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("terminal")) << run.errors.toStdString();
    Application::settle(500);
    EXPECT_EQ(terminal.received(), QByteArray());
    EXPECT_EQ(testing::readClipboardFromOutside(), "clipboard stays");
    // The terminal does pass keys on: a key typed now arrives.
    EXPECT_TRUE(xdotool({ "type", "q" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.received() == "q"; }, 5000))
        << terminal.received().toStdString();
}

// A second request while the first waits for the shortcut's keys: one paste, and Restore still
// has the user's clipboard, not the first request's answer.
TEST_F(InPlaceTransformTest, ASecondRequestWhileTheFirstWaitsForTheKeysIsDeclined)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("the user's own clipboard"));
    TextWindow window("Wordloom test twice", "hello world");
    window.select(0, 11);
    EXPECT_TRUE(xdotool({ "keydown", "ctrl+alt" }));
    QProcess first;
    first.start(QStringLiteral(WORDLOOM_EXECUTABLE), { "--service", "transformUppercase" });
    Application::settle(400);
    int const second = runService("transformTitleCase");
    EXPECT_TRUE(xdotool({ "keyup", "ctrl+alt" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second, 1);
    Application::settle(500);
    EXPECT_EQ(window.text(), "HELLO WORLD");

    Application::instance().restoreFromMenu();
    EXPECT_EQ(testing::readClipboardFromOutside(), "the user's own clipboard");
}

// Another program took the clipboard with nothing Restore could keep (an image) between two
// requests: Restore then brings back nothing rather than the text from before the first.
TEST_F(InPlaceTransformTest, RestoreNeverBringsBackATextFromTwoRequestsAgo)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("two requests ago"));
    TextWindow window("Wordloom test two ago", "one two");
    window.select(0, 3);
    expectReplaced(window, "transformUppercase", "ONE two");

    QByteArray const png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==");
    EXPECT_TRUE(testing::setClipboardFromOutside(png, "image/png"));
    window.select(4, 3);
    expectReplaced(window, "transformUppercase", "ONE TWO");

    Application::instance().restoreFromMenu();
    EXPECT_EQ(testing::readClipboardFromOutside(), "TWO");
}

// While our own tray menu holds the keyboard the paste would reach the menu: nothing is
// changed and the command says so.
TEST_F(InPlaceTransformTest, ARequestWhileOurMenuIsOpenIsDeclinedAndChangesNothing)
{
    EXPECT_TRUE(testing::setClipboardFromOutside("clipboard as it was"));
    TextWindow window("Wordloom test menu", "under the menu");
    window.select(0, 5);
    auto& app = Application::instance();
    app.openMenu();
    EXPECT_EQ(runService("transformUppercase"), 1);
    app.closeMenu();
    Application::settle(300);
    EXPECT_EQ(window.text(), "under the menu");
    EXPECT_EQ(testing::readClipboardFromOutside(), "clipboard as it was");
}

TEST_F(InPlaceTransformTest, AnUnknownServiceNameIsAUsageError)
{
    EXPECT_EQ(runService("transformEverything"), 2);
}

} // namespace
} // namespace wordloom
