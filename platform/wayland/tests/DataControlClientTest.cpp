// SPDX-License-Identifier: MIT
// Runs inside a Wayland lab (scripts/wayland-lab.sh), against the compositor's own data-control
// protocol, with wl-clipboard playing the other Wayland programs.
#include "platform/wayland/DataControlClient.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "testsupport/QtEvents.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using Selection = DataControlClient::Selection;

// What a shell command printed, and whether it succeeded.
struct Ran {
    bool succeeded;
    std::string output;
};

// A program that hangs (wl-paste on KWin's empty clipboard does) is ended after 10 s.
Ran run(std::string const& command)
{
    std::string output;
    FILE* pipe = ::popen(("timeout 10 " + command).c_str(), "r");
    if (!pipe)
        return { false, {} };
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return { ::pclose(pipe) == 0, output };
}

// A copy by another Wayland program; wl-copy stays behind to serve it.
void copyElsewhere(std::string const& arguments)
{
    ASSERT_EQ(std::system(("wl-copy " + arguments + " >/dev/null 2>&1").c_str()), 0);
}

template<typename Condition> bool eventually(Condition condition)
{
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

DataControlClient::Representations text(std::string bytes)
{
    auto shared = std::make_shared<std::string const>(std::move(bytes));
    return { { "text/plain;charset=utf-8", shared }, { "text/plain", shared } };
}

class DataControlClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = DataControlClient::connect();
        ASSERT_TRUE(client) << "no data-control protocol at WAYLAND_DISPLAY";
        client->setChangeHandler([this](Selection selection, bool own) {
            std::lock_guard lock(mutex);
            changes.push_back({ selection, own });
        });
    }

    // Nothing before the first change.
    std::optional<bool> lastChangeWasOurs()
    {
        std::lock_guard lock(mutex);
        if (changes.empty())
            return std::nullopt;
        return changes.back().second;
    }

    std::unique_ptr<DataControlClient> client;
    std::mutex mutex;
    std::vector<std::pair<Selection, bool>> changes;
};

TEST_F(DataControlClientTest, WhatWeOfferIsWhatAWaylandProgramPastes)
{
    // Large enough to fill the pipe many times over: the reader takes it in pieces.
    std::string large(6 << 20, 'x');
    for (std::size_t i = 0; i < large.size(); i += 1000)
        large[i] = '\n';
    struct Case {
        char const* name;
        std::string bytes;
    };
    for (auto const& [name, bytes] : { Case { "short", "Grüße, 世界" }, Case { "large", large } }) {
        ASSERT_TRUE(client->setSelection(Selection::clipboard, text(bytes))) << name;
        auto pasted = run("wl-paste --no-newline");
        EXPECT_TRUE(pasted.succeeded) << name;
        EXPECT_EQ(pasted.output.size(), bytes.size()) << name;
        EXPECT_TRUE(pasted.output == bytes) << name;
        EXPECT_TRUE(client->contents(Selection::clipboard).own) << name;
        auto types = run("wl-paste --list-types");
        EXPECT_NE(types.output.find("text/plain;charset=utf-8"), std::string::npos) << name;
    }
    // Our own write comes back from the compositor as an echo, not as another program's change.
    ASSERT_TRUE(eventually([&] { return lastChangeWasOurs() == true; }));
}

TEST_F(DataControlClientTest, AnotherProgramsCopyIsSeenAndReadWithoutTheFocus)
{
    auto before = client->contents(Selection::clipboard).generation;
    copyElsewhere("--type text/html '<b>bold</b> move'");
    ASSERT_TRUE(eventually([&] { return client->contents(Selection::clipboard).generation != before; }));
    auto now = client->contents(Selection::clipboard);
    EXPECT_FALSE(now.own);
    EXPECT_EQ(lastChangeWasOurs(), false);
    EXPECT_NE(std::find(now.mimeTypes.begin(), now.mimeTypes.end(), "text/html"), now.mimeTypes.end());
    EXPECT_EQ(client->receive(Selection::clipboard, now.generation, "text/html", 1s, 3s), "<b>bold</b> move");
    // Not offered, or asked for contents that have gone: nothing, and no wait.
    EXPECT_EQ(client->receive(Selection::clipboard, now.generation, "image/png", 1s, 3s), std::nullopt);
    EXPECT_EQ(client->receive(Selection::clipboard, now.generation + 1, "text/html", 1s, 3s), std::nullopt);
}

TEST_F(DataControlClientTest, AClearedClipboardHasNothingToPaste)
{
    ASSERT_TRUE(client->setSelection(Selection::clipboard, text("soon gone")));
    ASSERT_TRUE(client->setSelection(Selection::clipboard, {}));
    ASSERT_TRUE(eventually([&] { return client->contents(Selection::clipboard).mimeTypes.empty(); }));
    EXPECT_FALSE(run("wl-paste --no-newline 2>/dev/null").succeeded);
}

TEST_F(DataControlClientTest, PrimarySelectionWhereTheCompositorOffersIt)
{
    if (!client->offersPrimarySelection())
        GTEST_SKIP() << "this compositor's data-control has no primary selection";
    ASSERT_TRUE(client->setSelection(Selection::primary, text("selected words")));
    EXPECT_EQ(run("wl-paste --primary --no-newline").output, "selected words");
    // The clipboard is another selection, and stays as it was.
    copyElsewhere("'on the clipboard'");
    EXPECT_EQ(run("wl-paste --primary --no-newline").output, "selected words");
}

// The adapter the program uses: its change count follows the Wayland clipboard.
TEST(WaylandPasteboardTest, ChangeCountFollowsTheWaylandClipboard)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    auto client = DataControlClient::connect();
    ASSERT_TRUE(client);
    WaylandPasteboard pasteboard(std::move(client));

    copyElsewhere("'copied elsewhere'");
    long seen = pasteboard.changeCount();
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return pasteboard.stringForType(PasteboardType::string) == u"copied elsewhere"; }, 5s));
    EXPECT_TRUE(testing::pumpUntil([&] { return pasteboard.changeCount() != seen; }, 5s));
    seen = pasteboard.changeCount();
    EXPECT_EQ(pasteboard.types(), std::vector<std::string> { std::string(PasteboardType::string) });
    // Reading never changes it.
    pasteboard.stringForType(PasteboardType::string);
    testing::pumpFor(200ms);
    EXPECT_EQ(pasteboard.changeCount(), seen);

    // Our write moves it at once, and once only: the compositor's echo is ours.
    ASSERT_TRUE(pasteboard.setString(u"written by us", PasteboardType::string));
    EXPECT_NE(pasteboard.changeCount(), seen);
    seen = pasteboard.changeCount();
    testing::pumpFor(300ms);
    EXPECT_EQ(pasteboard.changeCount(), seen);
    EXPECT_EQ(run("wl-paste --no-newline").output, "written by us");

    // Frozen contents for another thread, once readable.
    copyElsewhere("'frozen text'");
    ASSERT_TRUE(testing::pumpUntil([&] { return pasteboard.changeCount() != seen; }, 5s));
    bool readable = false;
    pasteboard.whenReadable([&] { readable = true; });
    ASSERT_TRUE(testing::pumpUntil([&] { return readable; }, 5s));
    auto frozen = pasteboard.snapshot();
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->stringForType(PasteboardType::string), u"frozen text");
}

} // namespace
} // namespace wordloom
