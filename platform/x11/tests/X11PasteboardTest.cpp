// SPDX-License-Identifier: MIT
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "testsupport/X11TestSupport.h"
#include "text/Utf8.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::readClipboardFromOutside;
using testing::XclipOwner;
using Types = std::vector<std::string>;

// Runs X11Pasteboard against other programs on the real X clipboard: XclipOwner and HostileOwner
// hold a selection from processes of their own, and readClipboardFromOutside shows what this
// process offers to others. News of a foreign copy comes in through Qt's event loop, so tests that
// compare change counts note the count before the owner starts and pump events until it moves.
// Later tests freeze, flood or silence the owner and put a bound on the time a read may cost. The
// type names below are shared by the tests as the expected keys.
std::string const plain(PasteboardType::string);
std::string const html(PasteboardType::html);
std::string const rtf(PasteboardType::rtf);

// The smallest valid PNG: one transparent pixel.
std::string const onePixelPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\rIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xae"
    "B`\x82",
    67);

// Gives a test a fresh pasteboard on top of the one application object, which testApplication
// creates on its first call and keeps for the whole process.
class X11PasteboardTest : public ::testing::Test {
protected:
    // Waits until Qt has told the pasteboard about another program's copy.
    bool changeNoticedSince(long count)
    {
        // Compares for a difference, not for growth, so only the fact of a change matters. After 5
        // s without one the result is false, and the test fails instead of hanging.
        return pumpUntil([&] { return pasteboard.changeCount() != count; }, 5s);
    }

    // Must stay above the pasteboard: members are initialised in the order of their declaration,
    // and this one brings up the QGuiApplication that the clipboard needs.
    QGuiApplication& application = testing::testApplication();
    X11Pasteboard pasteboard;
};

TEST_F(X11PasteboardTest, ReadsWhatAnotherProgramCopied)
{
    // The last three fields are what the reads for plain text, HTML and RTF must give; an empty
    // optional means that the read must yield nothing, even where the type is listed.
    struct Case {
        std::string target;
        std::string bytes;
        Types types;
        std::optional<std::u16string> string;
        std::optional<std::string> html;
        std::optional<std::string> rtf;
    };
    std::string const rtfBytes = R"({\rtf1\ansi caf\'e9})";
    // The bytes "caf\xe9" occur twice on purpose. Under STRING, which is Latin-1, 0xe9 is é; under
    // UTF8_STRING the same byte opens a three-byte sequence that never follows, so the type is
    // listed but there is no string.
    Case const cases[] = {
        { "", "h\xc3\xa9llo\r\nworld", { plain }, u"héllo\r\nworld", {}, {} },
        { "text/plain;charset=utf-8", "\xc3\xbc", { plain }, u"ü", {}, {} },
        { "STRING", "caf\xe9", { plain }, u"café", {}, {} },
        { "text/html", "<b>x</b>", { html }, {}, "<b>x</b>", {} },
        { "text/rtf", rtfBytes, { rtf }, {}, {}, rtfBytes },
        { "Apple HTML pasteboard type", "<i>y</i>", { "Apple HTML pasteboard type" }, {}, {}, {} },
        { "image/png", onePixelPng, { "image/png" }, {}, {}, {} },
        // Not UTF-8 although the target promises it: no text rather than replacement characters.
        { "UTF8_STRING", "caf\xe9", { plain }, {}, {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target.empty() ? "xclip's default" : c.target);
        // Taken before the owner starts, because starting it already pumps events. A count taken
        // after ready() could include the change, and the wait below would then run out.
        auto const before = pasteboard.changeCount();
        XclipOwner owner(c.target, c.bytes);
        ASSERT_TRUE(owner.ready());
        ASSERT_TRUE(changeNoticedSince(before));

        auto const count = pasteboard.changeCount();
        EXPECT_EQ(pasteboard.types(), c.types);
        EXPECT_EQ(pasteboard.stringForType(plain), c.string);
        EXPECT_EQ(pasteboard.dataForType(html), c.html);
        EXPECT_EQ(pasteboard.dataForType(rtf), c.rtf);
        EXPECT_FALSE(pasteboard.dataForType("image/png").has_value()) << "images are never fetched";
        EXPECT_EQ(pasteboard.changeCount(), count) << "reading changes nothing";
    }
}

TEST_F(X11PasteboardTest, OtherProgramsReadExactlyThePlainTextWritten)
{
    auto const initial = pasteboard.changeCount();
    // Rich content goes on the clipboard first, so that an HTML type or target left over from it
    // would show after the plain-text write.
    XclipOwner richOwner("text/html", "<p>rich</p>");
    ASSERT_TRUE(richOwner.ready());
    ASSERT_TRUE(changeNoticedSince(initial));
    auto const before = pasteboard.changeCount();

    pasteboard.clearContents();
    std::u16string const written = u"Ünïcode ✓\nline two";
    ASSERT_TRUE(pasteboard.setString(written, plain));

    EXPECT_NE(pasteboard.changeCount(), before) << "an own write moves the count at once";
    EXPECT_EQ(pasteboard.types(), Types { plain });
    EXPECT_EQ(pasteboard.stringForType(plain), written);
    EXPECT_FALSE(pasteboard.dataForType(html).has_value());
    auto const writtenBytes = QByteArray::fromStdString(utf8FromUtf16(written));
    EXPECT_EQ(readClipboardFromOutside(), writtenBytes);
    EXPECT_EQ(readClipboardFromOutside("text/plain"), writtenBytes);

    auto const offered = readClipboardFromOutside("TARGETS");
    ASSERT_TRUE(offered.has_value());
    for (auto const& target : QString::fromUtf8(*offered).split('\n', Qt::SkipEmptyParts)) {
        // The TARGETS answer has one name to a line. Names without a pasteboard type may be there;
        // a name that does have one must lead to plain text.
        auto const type = pasteboardTypeForTarget(target.toStdString());
        EXPECT_TRUE(!type || *type == plain) << "offered after a plain-text write: " << target.toStdString();
    }
}

TEST_F(X11PasteboardTest, ClearingLeavesNothingToRead)
{
    pasteboard.setString(u"soon gone", plain);
    // Noted after the write, so that the difference checked below comes from clearing alone.
    auto const before = pasteboard.changeCount();
    pasteboard.clearContents();

    EXPECT_NE(pasteboard.changeCount(), before);
    EXPECT_TRUE(pasteboard.types().empty());
    EXPECT_FALSE(pasteboard.stringForType(plain).has_value());
    EXPECT_FALSE(readClipboardFromOutside().has_value());
}

TEST_F(X11PasteboardTest, ACopyElsewhereEndsOurOwnContents)
{
    pasteboard.setString(u"ours", plain);
    XclipOwner owner("text/html", "<b>theirs</b>");
    ASSERT_TRUE(owner.ready());

    // Asked before Qt has handled the news: the server's word counts.
    EXPECT_EQ(pasteboard.types(), Types { html });
    EXPECT_FALSE(pasteboard.stringForType(plain).has_value());

    // A write this soon may find Qt behind the other copy's time; ours came later and wins.
    pasteboard.clearContents();
    pasteboard.setString(u"ours again", plain);
    // Polled for up to 2 s instead of asked once, since our claim may need some rounds of the
    // event loop before it stands against the other copy.
    EXPECT_TRUE(pumpUntil([&] { return pasteboard.types() == Types { plain }; }, 2s));
    EXPECT_EQ(readClipboardFromOutside(), "ours again");
}

TEST_F(X11PasteboardTest, ACopyFromOurOwnTextFieldIsAnsweredLocally)
{
    // Reading it over the wire would wait on our own blocked event loop until the deadline.
    pasteboard.setReadDeadlines(5s, 5s);
    // Set through Qt's clipboard and not through the pasteboard, which therefore has to find out
    // that the owner is this very process.
    QGuiApplication::clipboard()->setText(QStringLiteral("typed here"));

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(pasteboard.stringForType(plain), u"typed here");
    EXPECT_EQ(pasteboard.types(), Types { plain });
    // The deadlines are 5 s, so a read that waited for this process to answer itself would take at
    // least twice the time allowed here.
    EXPECT_LT(elapsed.elapsed(), 2500);
}

TEST_F(X11PasteboardTest, AStalledOwnerCostsAboutOneSecondOnce)
{
    XclipOwner owner("", "frozen");
    ASSERT_TRUE(owner.ready());
    // A stopped process keeps its window and with it the selection. The server goes on naming an
    // owner, so the reads below meet silence and not an empty clipboard.
    owner.stop();

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(pasteboard.stringForType(plain).has_value());
    EXPECT_TRUE(pasteboard.types().empty());
    EXPECT_FALSE(pasteboard.dataForType(rtf).has_value());
    // Three reads against a frozen owner: one deadline, not three, and nowhere near a freeze.
    EXPECT_LT(elapsed.elapsed(), 2500);

    // The reader's connection survives the timeout: the next owner is read normally.
    XclipOwner next("", "thawed");
    ASSERT_TRUE(next.ready());
    // The failure remembered for the frozen owner must end with the new claim, or this read would
    // come back empty as well.
    EXPECT_EQ(pasteboard.stringForType(plain), u"thawed");
}

#ifdef WORDLOOM_X11_HOSTILE_OWNER
TEST_F(X11PasteboardTest, AFloodOfTargetsCostsNoMoreThanTheDeadline)
{
    using testing::HostileOwner;
    HostileOwner owner({ "--targets", "200000", "--text", "among many" });
    ASSERT_TRUE(owner.ready());

    // Each name looked up once per read, and only the first few hundred: the text type leads.
    QElapsedTimer elapsed;
    elapsed.start();
    auto const types = pasteboard.types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), plain);
    // However many names the owner offers, the result cannot hold more types than there were
    // targets looked at.
    EXPECT_LE(types.size(), X11SelectionReader::targetsLookedAt);
    EXPECT_EQ(pasteboard.stringForType(plain), u"among many");
    EXPECT_LT(elapsed.elapsed(), 2500);
}

TEST_F(X11PasteboardTest, WaitsForAnotherOwnerOffTheEventLoop)
{
    using testing::HostileOwner;
    struct Case {
        char const* name;
        QStringList owner;
        std::optional<std::u16string> text;
        // False where the owner claims the clipboard anew while it is being asked: what was
        // fetched then belongs to a past claim, and the checks on remembered answers are skipped.
        bool holdsStill;
    } const cases[] = {
        { "an owner that answers", { "--text", "answered" }, u"answered", true },
        { "an owner that never answers", { "--silent" }, std::nullopt, true },
        { "an owner that re-claims the clipboard and never answers", { "--silent", "--reclaim", "150" },
            std::nullopt, false },
    };
    // Short deadlines let the silent owners be given up on well within the 5 s that the test waits
    // for the callback.
    pasteboard.setReadDeadlines(300ms, 600ms);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const before = pasteboard.changeCount();
        HostileOwner owner(c.owner);
        ASSERT_TRUE(owner.ready());
        ASSERT_TRUE(changeNoticedSince(before));

        bool readable = false;
        bool loopRan = false;
        pasteboard.whenReadable([&] { readable = true; });
        // Becomes true only if the timer fires while the read is still under way. Had the read
        // blocked the event loop, the callback would have come first and the flag would stay
        // false.
        QTimer::singleShot(0, [&] { loopRan = loopRan || !readable; });
        EXPECT_FALSE(readable) << "the owner is asked on another thread";
        ASSERT_TRUE(pumpUntil([&] { return readable; }, 5s));
        EXPECT_TRUE(loopRan) << "the event loop went on meanwhile";
        if (!c.holdsStill)
            continue; // every claim is a new clipboard, to be asked for again

        // Now answered from what was fetched, without asking the owner again.
        QElapsedTimer elapsed;
        elapsed.start();
        // For the silent owner the expected text is empty: the timeout itself is remembered.
        // Asking again would run to a deadline of at least 300 ms and break the 100 ms bound
        // below.
        EXPECT_EQ(pasteboard.stringForType(plain), c.text);
        EXPECT_EQ(pasteboard.snapshot()->stringForType(plain), c.text);
        EXPECT_LT(elapsed.elapsed(), 100);
    }
}

// The program ends (Quit) while a read from an owner whose transfer never finishes is under
// way: the pasteboard goes at once instead of when the read's deadline has passed.
TEST(X11PasteboardEndTest, AReadUnderWayDoesNotHoldUpTheEnd)
{
    using testing::HostileOwner;
    testing::testApplication();
    HostileOwner owner({ "--endless" });
    ASSERT_TRUE(owner.ready());
    // Held by pointer so that the test picks the moment of destruction, while the owner still
    // lives and keeps the transfer going.
    auto pasteboard = std::make_unique<X11Pasteboard>();
    constexpr auto deadline = 30s;
    pasteboard->setReadDeadlines(deadline, deadline);
    bool readable = false;
    pasteboard->whenReadable([&] { readable = true; });
    // The transfer has begun and goes on.
    pumpUntil([] { return false; }, 300ms);
    // If the read had already ended, destroying the pasteboard would prove nothing about a read
    // under way.
    ASSERT_FALSE(readable);

    QElapsedTimer ending;
    ending.start();
    // The destructor has to break off the read. The bound is 30,000 / 6 = 5,000 ms, against the 30
    // s for which the read could go on.
    pasteboard.reset();
    // Far below the deadline the read would otherwise run to, on any machine.
    EXPECT_LT(ending.elapsed(), std::chrono::milliseconds(deadline).count() / 6);
}

TEST(X11SelectionReaderTest, ReadsThePrimarySelectionApartFromTheClipboard)
{
    using testing::HostileOwner;
    // There is no fixture here, so the application is created by hand before the owners, whose
    // start relies on Qt's event loop.
    testing::testApplication();
    XclipOwner copied("", "copied");
    ASSERT_TRUE(copied.ready());
    HostileOwner selected({ "--primary", "--text", "selected words" });
    ASSERT_TRUE(selected.ready());

    X11SelectionReader primary(X11SelectionReader::Selection::primary);
    X11SelectionReader clipboard;
    // Two processes hold the two selections, so equal owners would mean that both readers asked
    // for the same one.
    EXPECT_NE(primary.owner(), clipboard.owner());
    auto const targets = primary.targets();
    ASSERT_EQ(targets.status, X11SelectionReader::Status::answered);
    EXPECT_EQ(targets.targets, (std::vector<std::string> { "UTF8_STRING", "TARGETS" }));
    EXPECT_EQ(primary.convert("UTF8_STRING").bytes, "selected words");
    EXPECT_EQ(clipboard.convert("UTF8_STRING").bytes, "copied");
}
#endif

std::string largeText();

TEST_F(X11PasteboardTest, AnOwnerFrozenHalfwayThroughALargeTransferCostsAboutOneSecond)
{
    XclipOwner owner("", largeText());
    ASSERT_TRUE(owner.ready());
    // Frozen once the transfer in pieces is under way.
    std::thread freezer([pid = owner.pid()] {
        // The read blocks the test's own thread, so the signal has to come from a second one; the
        // pause lets the transfer begin. The lambda holds a copy of the pid and so does not touch
        // the owner object from this thread.
        std::this_thread::sleep_for(20ms);
        ::kill(pid, SIGSTOP);
    });

    QElapsedTimer elapsed;
    elapsed.start();
    auto const read = pasteboard.stringForType(plain);
    // Joined before the owner goes out of scope. Its destructor wakes and kills the process, and a
    // stop signal sent later could reach a pid that is no longer its own.
    freezer.join();
    EXPECT_FALSE(read.has_value()) << "a transfer that never finished is no text, not part of one";
    EXPECT_LT(elapsed.elapsed(), 2500);
}

// Builds 50 << 20 = 52,428,800 bytes or slightly more, since whole lines are added until the size
// is reached and no character is cut. The running number makes a lost or repeated piece visible,
// and the characters of two and three bytes can straddle the border between two pieces.
std::string largeText()
{
    std::string text;
    text.reserve(50 << 20);
    for (int line = 0; text.size() < (50u << 20); ++line)
        text += "line " + std::to_string(line) + " \xc3\xa9t\xc3\xa9 \xe2\x80\x94 some words to fill it up\n";
    return text;
}

TEST_F(X11PasteboardTest, FiftyMegabytesRoundTripByteForByte)
{
    auto const text = largeText();
    // The generated text is well-formed UTF-8, so the conversion has a value. It has fewer units
    // than the text has bytes: é takes two bytes but one unit, the dash three bytes and one unit.
    auto const utf16 = *utf16FromUtf8(text);
    {
        XclipOwner owner("", text);
        ASSERT_TRUE(owner.ready());
        auto const read = pasteboard.stringForType(plain);
        ASSERT_TRUE(read.has_value());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full on a
        // mismatch; the two lengths say enough.
        EXPECT_TRUE(*read == utf16) << "read " << read->size() << " of " << utf16.size() << " code units";
    }
    // Lets Qt handle the end of the other owner's claim before this process makes its own.
    testing::pumpFor(50ms);
    pasteboard.clearContents();
    pasteboard.setString(utf16, plain);
    auto const served = readClipboardFromOutside();
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(static_cast<std::size_t>(served->size()), text.size());
    EXPECT_TRUE(served->toStdString() == text);
}

} // namespace
} // namespace wordloom
