// SPDX-License-Identifier: MIT
#include "testsupport/ShellTestSupport.h"

#include "clipboard/ui/ClipboardMonitor.h"
#include "shell/ClipboardActions.h"
#include "shell/MenuBarController.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom::testing {

namespace {

// The shared application ends with the test program, while Qt is still there.
class ReleaseApplicationAtTheEnd final : public ::testing::Environment {
public:
    // GoogleTest calls this inside RUN_ALL_TESTS(), so before main() returns and its QApplication
    // is destroyed.
    void TearDown() override { Application::release(); }
};

// Registered while statics are initialised, before main() runs the tests. GoogleTest owns and
// deletes the environment; the pointer is kept only to have something to initialise.
[[maybe_unused]] ::testing::Environment* const releaseAtTheEnd
    = ::testing::AddGlobalTestEnvironment(new ReleaseApplicationAtTheEnd);

} // namespace

PasteTarget::PasteTarget()
{
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
        // Only whole lines are taken; the start of a line stays buffered until its end arrives
        // with a later signal.
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    });
    m_process.start(QStringLiteral(WORDLOOM_PASTE_TARGET), {});
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_lines.contains("ready"); }, 10000));
    auto window = xdotool({ "search", "--sync", "--name", "^Paste target$" });
    EXPECT_TRUE(window);
    // The search may print several window ids, one a line; the first is used.
    m_window = window ? window->split('\n').first().trimmed() : QString();
    EXPECT_TRUE(xdotool({ "windowactivate", "--sync", m_window }));
    EXPECT_TRUE(xdotool({ "windowfocus", "--sync", m_window }));
    Application::settle(200);
}

PasteTarget::~PasteTarget()
{
    m_process.kill();
    m_process.waitForFinished(2000);
}

QString PasteTarget::text() const
{
    // Searched from the back, so that a later report wins over an earlier one. Line breaks travel
    // percent-encoded to keep a report on one line: "text a%0Ab" gives "a" and "b" on two lines.
    for (auto it = m_lines.crbegin(); it != m_lines.crend(); ++it) {
        if (it->startsWith("text "))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(it->mid(5).toUtf8()));
    }
    return {};
}

QStringList PasteTarget::vPresses() const
{
    // The space after V keeps out other keys whose names begin with it, such as "key Volume Up 0".
    return m_lines.filter(QRegularExpression("^key V "));
}

std::unique_ptr<Application>& Application::slot()
{
    static std::unique_ptr<Application> application;
    return application;
}

Application& Application::instance()
{
    if (!slot())
        slot().reset(new Application);
    // The constructor is private, so std::make_unique could not call it; hence the plain new
    // above, handed to the slot at once.
    return *slot();
}

void Application::release()
{
    slot().reset();
}

// Members go in reverse order of declaration: the SingleInstance before the delegate that serves
// it, and the temporary home last.
Application::~Application() = default;

Application::Application()
{
    // Set before the delegate is made, so that whatever it looks up from these variables lands in
    // the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    auto presenter = std::make_unique<ScriptedPresenter>();
    // Taken before the move below empties the unique_ptr. The delegate receives the ownership, so
    // this pointer must not be used once the delegate is gone.
    m_presenter = presenter.get();
    m_delegate = std::make_unique<AppDelegate>(std::move(presenter));
    m_delegate->applicationDidFinishLaunching();
}

bool Application::serveRequests()
{
    if (m_instance)
        return true;
    m_instance = std::make_unique<SingleInstance>();
    if (!m_instance->claim()) {
        // Cleared after a failed claim, so that a later call tries again instead of taking the
        // early return above.
        m_instance.reset();
        return false;
    }
    m_delegate->serveRequests(*m_instance);
    return true;
}

void Application::restoreFromMenu()
{
    openMenu();
    choose(QStringLiteral("restoreClipboard"));
}

QMenu& Application::menu()
{
    return *m_delegate->menuBarController().menu();
}

void Application::openMenu()
{
    menu().popup(QPoint(200, 200));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu()));
    // Built from the last known state; a read of another program's clipboard ends soon after.
    auto& monitor = m_delegate->clipboardMonitor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.isRefreshing(); }, 5000));
}

void Application::closeMenu()
{
    menu().hide();
    settle(20);
}

// Looks through the menu and one level of submenus, in menu order; null when no action has the
// name. Deeper submenus are not searched.
QAction* Application::item(QString const& name)
{
    for (auto* action : menu().actions()) {
        if (action->objectName() == name)
            return action;
        if (auto* submenu = action->menu()) {
            for (auto* inner : submenu->actions()) {
                if (inner->objectName() == name)
                    return inner;
            }
        }
    }
    return nullptr;
}

void Application::choose(QString const& name, bool evenIfDisabled)
{
    auto* action = item(name);
    EXPECT_TRUE(action) << name.toStdString();
    if (!action)
        return;
    if (evenIfDisabled)
        action->setEnabled(true);
    // An item of the menu itself is clicked at the place where it is drawn. One in a submenu has
    // no place in this menu, so it is triggered directly, and the menu, which that doesn't close,
    // is hidden by hand.
    if (menu().actions().contains(action)) {
        QTest::mouseClick(&menu(), Qt::LeftButton, {}, menu().actionGeometry(action).center());
    } else {
        action->trigger();
        closeMenu();
    }
    // Queued tasks get time to start first; asked at once, isIdle() could be true because the
    // command hadn't begun.
    settle();
    auto& actions = m_delegate->clipboardActions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.isIdle(); }, 10000));
}

void Application::settle(int ms)
{
    // Unlike a plain sleep, this keeps handling events while it waits.
    QTest::qWait(ms);
}

} // namespace wordloom::testing
