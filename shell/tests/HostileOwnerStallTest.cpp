// SPDX-License-Identifier: MIT
// The tray keeps answering while an action waits on a clipboard owner that misbehaves: each
// action returns to the event loop and finishes once the owner has answered or its deadline
// has passed. The longest stall of the event loop is printed per owner and action.
#include "testsupport/ShellTestSupport.h"

#include "clipboard/ClipboardManager.h"
#include "palette/ui/FloatingPaletteController.h"
#include "palette/ui/SelectionServicesProvider.h"
#include "shell/HotKeyManager.h"
#include "testsupport/StallProbe.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using testing::Application;
using testing::HostileOwner;
using testing::pumpUntil;

struct OwnerKind {
    char const* name;
    QStringList arguments;
};
OwnerKind const ownerKinds[] = {
    { "never answers", { "--silent" } },
    { "endless incremental transfer", { "--endless" } },
    { "re-claims every 100 ms", { "--silent", "--reclaim", "100" } },
};

// A field of ours with a selection, focused, for the in-place transform to replace.
class SelectedField {
public:
    SelectedField()
    {
        m_window.setWindowTitle("Wordloom stall field");
        m_window.setGeometry(200, 200, 400, 60);
        m_field = new QLineEdit("make this loud", &m_window);
        m_field->setGeometry(10, 10, 380, 30);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        EXPECT_TRUE(testing::xdotool({ "windowactivate", "--sync", QString::number(m_window.winId()) }));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        select();
    }
    // The field's text afresh, selected as a user selects, so that the selection is also the
    // PRIMARY one: a transform cuts it.
    void select()
    {
        m_field->setText("make this loud");
        EXPECT_TRUE(testing::xdotool({ "key", "End", "shift+Home" }));
        Application::settle(100);
        EXPECT_EQ(m_field->selectedText(), "make this loud");
    }

private:
    QWidget m_window;
    QLineEdit* m_field { nullptr };
};

// Runs `wordloom ARGUMENTS` as a desktop shortcut would, while we keep serving it.
bool runCommand(QStringList const& arguments)
{
    QProcess process;
    process.start(QStringLiteral(WORDLOOM_EXECUTABLE), arguments);
    return process.waitForStarted(5000)
        && pumpUntil([&] { return process.state() == QProcess::NotRunning; }, 20s);
}

class HostileOwnerStallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Application::instance().serveRequests()); }

    // Starts each kind of owner, runs `action` at once (before any read of the new owner has
    // ended) and waits for `finished`.
    void measure(char const* action, std::function<void(bool& returnedFirst)> start,
        std::function<bool()> finished, bool checkOrder = true)
    {
        for (auto const& kind : ownerKinds) {
            SCOPED_TRACE(kind.name);
            HostileOwner owner(kind.arguments);
            ASSERT_TRUE(owner.ready());
            probe.reset();
            bool returnedFirst = false;
            start(returnedFirst);
            if (checkOrder) {
                EXPECT_TRUE(returnedFirst) << action << ": the action waited for the owner inside the call";
            }
            EXPECT_TRUE(pumpUntil(finished, 15s)) << action << " did not finish";
            std::printf("longest stall: %-28s %-30s %4lld ms\n", action, kind.name,
                static_cast<long long>(probe.longestMs()));
            Application::settle(50);
        }
    }

    AppDelegate& delegate() { return Application::instance().delegate(); }
    long changeCount() { return delegate().clipboardManager().pasteboard().changeCount(); }

    testing::StallProbe probe;
};

TEST_F(HostileOwnerStallTest, TheTitleCaseHotKey)
{
    bool done = false;
    measure(
        "Title Case hot key",
        [&](bool& returnedFirst) {
            done = false;
            delegate().hotKeyManager().titleCaseClipboardFromHotKey([&](auto const&) { done = true; });
            returnedFirst = !done;
        },
        [&] { return done; });
}

TEST_F(HostileOwnerStallTest, TheTitleCaseAction)
{
    bool done = false;
    measure(
        "--action title-case",
        [&](bool&) {
            done = runCommand({ "--action", "title-case" });
        },
        [&] { return done; }, false);
}

TEST_F(HostileOwnerStallTest, OpeningThePalette)
{
    auto& palette = delegate().floatingPalette();
    measure(
        "palette opening",
        [&](bool& returnedFirst) {
            palette.closePalette();
            palette.showPalette();
            returnedFirst = !palette.panel();
        },
        [&] {
            auto* panel = palette.panel();
            return panel && panel->isVisible();
        });
    palette.closePalette();
}

TEST_F(HostileOwnerStallTest, SavingTheClipboardForAnInPlaceTransform)
{
    SelectedField field;
    auto* provider = delegate().servicesProvider();
    ASSERT_TRUE(provider);
    bool done = false;
    std::vector<ServiceOutcome> outcomes;
    measure(
        "--service save",
        [&](bool& returnedFirst) {
            done = false;
            field.select();
            auto const before = changeCount();
            provider->performService(TextTransformKind::uppercase, [&](ServiceOutcome outcome) {
                outcomes.push_back(outcome);
                done = true;
            });
            // The save comes before the write: a write already made means the save waited.
            returnedFirst = changeCount() == before;
        },
        [&] { return done; });
    // The owner that re-claims the clipboard may win it back before our paste.
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], ServiceOutcome::carriedOut);
    EXPECT_EQ(outcomes[1], ServiceOutcome::carriedOut);
}

} // namespace
} // namespace wordloom
