// SPDX-License-Identifier: MIT
#include "shell/SingleInstance.h"
#include "testsupport/X11TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <vector>

namespace wordloom {
namespace {

using testing::readClipboardFromOutside;
using testing::setClipboardFromOutside;

// Tests that one Wordloom runs at a time and that later starts hand their requests to it. The
// first tests put several SingleInstance objects in this process, under names made unique by
// purpose and process id so that parallel runs do not meet. Others check which fallback folder is
// accepted for the hand-over. The remaining ones start the real executable, mostly through a
// fixture with its own home and runtime folder, and judge it by exit status, socket file and
// clipboard.
QString uniqueName(char const* what)
{
    return QStringLiteral("wordloom-test-%1-%2")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid());
}

// The asking side blocks until it has its answer, so it runs on a thread of its own while the
// event loop here serves the request.
std::optional<RequestAnswer> askWithReasonFromAnotherThread(
    QString const& name, QString const& verb, QString const& argument)
{
    auto asked = std::async(std::launch::async, [=] {
        SingleInstance later(name);
        return later.ask(verb, argument, 4000, 5000);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 8000));
    return asked.get();
}

std::optional<RequestStatus> askFromAnotherThread(
    QString const& name, QString const& verb, QString const& argument)
{
    auto answer = askWithReasonFromAnotherThread(name, verb, argument);
    return answer ? std::optional(answer->status) : std::nullopt;
}

TEST(SingleInstance, ALaterStartIsToldToStepAsideAndItsActivationReachesTheFirst)
{
    auto const name = uniqueName("activate");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QSignalSpy handedOver(&first, &SingleInstance::anotherStartRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());
    EXPECT_EQ(askFromAnotherThread(name, "activate", {}), RequestStatus::carriedOut);
    EXPECT_EQ(handedOver.count(), 1);
}

// Each request reaches the handler of its verb with its argument, and the handler's answer,
// given at once or from a later task, is what the asking side reads.
TEST(SingleInstance, RequestsAreAnsweredWithTheStatusTheirHandlerGives)
{
    auto const name = uniqueName("requests");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QStringList arguments;
    first.setRequestHandler("probe", [&](QString const& argument, SingleInstance::Reply reply) {
        arguments << argument;
        reply(argument == "no" ? RequestStatus::declined : RequestStatus::carriedOut);
    });
    // The reply is copied into the timer's lambda, so it can be called after the handler has
    // returned. The 300 ms delay is well within the asking side's limit.
    first.setRequestHandler("later", [&](QString const&, SingleInstance::Reply reply) {
        QTimer::singleShot(300, [reply] { reply(RequestStatus::declined); });
    });

    struct Case {
        QString verb;
        QString argument;
        RequestStatus expected;
    };
    Case const cases[] {
        { "probe", "yes", RequestStatus::carriedOut },
        { "probe", "no", RequestStatus::declined },
        { "probe", "two words", RequestStatus::carriedOut },
        { "later", {}, RequestStatus::declined },
        { "unheard-of", "x", RequestStatus::unknown },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(askFromAnotherThread(name, c.verb, c.argument), c.expected)
            << c.verb.toStdString() << ' ' << c.argument.toStdString();
    }
    // Only the "probe" handler records arguments, so the "later" and "unheard-of" requests leave
    // no trace here. "two words" arrives as one argument.
    EXPECT_EQ(arguments, (QStringList { "yes", "no", "two words" }));
}

// A declined request says why on a line of its own, one line however the reason was written.
TEST(SingleInstance, ADeclinedRequestCarriesItsReason)
{
    auto const name = uniqueName("reasons");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    first.setRequestHandler("explain", [](QString const& argument, SingleInstance::Reply reply) {
        if (argument == "why")
            reply(RequestStatus::declined, "the window in front\nis a terminal");
        else
            reply(RequestStatus::carriedOut);
    });
    EXPECT_EQ(askWithReasonFromAnotherThread(name, "explain", "why"),
        (RequestAnswer { RequestStatus::declined, "the window in front is a terminal" }));
    EXPECT_EQ(askWithReasonFromAnotherThread(name, "explain", "ok"),
        (RequestAnswer { RequestStatus::carriedOut, {} }));
}

// A connection as a careless or hostile peer makes it: opened, then left idle.
int connectIdle(QString const& socketPath)
{
    QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor >= 0
        && ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

bool closedByTheOtherSide(int descriptor)
{
    char byte;
    ssize_t count = ::recv(descriptor, &byte, 1, MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

QString socketPathOf(QString const& name)
{
    return SingleInstance::runtimeFolder() + QLatin1Char('/') + name + QStringLiteral(".socket");
}

struct Descriptors {
    std::vector<int> held;
    ~Descriptors()
    {
        for (int descriptor : held)
            ::close(descriptor);
    }
};

TEST(SingleInstance, IdleConnectionsBeyondAFewAreClosedAtOnceAndTheRestSoon)
{
    auto const name = uniqueName("idle");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    Descriptors idle;
    for (int i = 0; i < SingleInstance::maximumConnections + 4; ++i)
        idle.held.push_back(connectIdle(socketPathOf(name)));
    auto closedCount
        = [&] { return std::count_if(idle.held.begin(), idle.held.end(), closedByTheOtherSide); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedCount() >= 4; }, 500)) << closedCount();
    EXPECT_EQ(closedCount(), 4) << "only the newest beyond the limit go at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedCount() == SingleInstance::maximumConnections + 4; },
        SingleInstance::requestTimeoutMs * 5));
    EXPECT_EQ(askFromAnotherThread(name, "activate", {}), RequestStatus::carriedOut);
}

// Every descriptor is taken when a peer connects: the connection is refused, and the channel
// still answers once descriptors are free again.
TEST(SingleInstance, AConnectionThatFindsNoDescriptorLeftLeavesTheChannelOpen)
{
    auto const name = uniqueName("descriptors");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    int refused = -1;
    {
        Descriptors filler;
        for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler.held.push_back(descriptor);
        ASSERT_FALSE(filler.held.empty());
        ::close(filler.held.back());
        filler.held.pop_back();
        refused = connectIdle(socketPathOf(name)); // takes the last one
        EXPECT_GE(refused, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closedByTheOtherSide(refused); }, 3000));
    }
    ::close(refused);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(askFromAnotherThread(name, "activate", {}), RequestStatus::carriedOut);
}

TEST(SingleInstance, TheChannelOpensOnceItsPlaceIsFree)
{
    auto const name = uniqueName("relisten");
    auto const path = socketPathOf(name);
    QDir().mkpath(path + QStringLiteral("/in-the-way"));
    SingleInstance first(name);
    ASSERT_TRUE(first.claim()) << "the lock alone makes this the running one";
    QTest::qWait(100);
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_EQ(askFromAnotherThread(name, "activate", {}), RequestStatus::carriedOut);
}

TEST(SingleInstance, NobodyListeningMeansNoAnswer)
{
    // No instance has claimed this name. The result is nullopt, which callers can tell from the
    // unknown status a running instance gives for a verb it has no handler for.
    SingleInstance alone(uniqueName("nobody"));
    EXPECT_EQ(alone.sendRequest("activate", {}, 500), std::nullopt);
}

TEST(SingleInstance, TheNameIsFreeAgainOnceTheFirstHasGone)
{
    auto const name = uniqueName("gone");
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.claim());
    }
    EXPECT_FALSE(QFile::exists(socketPathOf(name))) << "the socket outlived its program";
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
}

class WordloomStarts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        m_environment.insert("XDG_RUNTIME_DIR", m_home.path());
    }
    // Runs a start of the program to its end; its exit status, or -1.
    int run(QStringList const& arguments, QByteArray* errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(WORDLOOM_EXECUTABLE), arguments);
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitCode();
    }
    bool anyoneRunning() { return QFile::exists(m_home.path() + "/org.wordloom.Wordloom.socket"); }
    // The process holding the lock of the running Wordloom; 0 when none.
    qint64 trayProcess()
    {
        qint64 pid = 0;
        QString host;
        QString application;
        QLockFile(m_home.path() + "/org.wordloom.Wordloom.lock").getLockInfo(&pid, &host, &application);
        return pid;
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Reads a link itself, not its target. The result includes the file type bits, so callers mask
// with 07777; a path that cannot be read gives 0.
mode_t modeOf(QString const& path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

// Requires a real folder, owned by the effective user, with mode exactly 0700. Since lstat does
// not follow links, a link to a private folder fails.
bool isPrivate(QString const& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

TEST(SingleInstance, TheFallbackFolderIsUsedOnlyWhenItIsOursAlone)
{
    QTemporaryDir base;
    auto path = [&](char const* name) { return base.path() + QLatin1Char('/') + QLatin1String(name); };
    auto encoded = [&](char const* name) { return QFile::encodeName(path(name)); };

    EXPECT_EQ(SingleInstance::privateFolder(path("missing")), path("missing"));
    EXPECT_TRUE(isPrivate(path("missing"))) << "created for this user alone";

    ::mkdir(encoded("ours"), 0700);
    EXPECT_EQ(SingleInstance::privateFolder(path("ours")), path("ours"));
    // What earlier versions made: no one else could write into it, so it is closed and kept.
    ::mkdir(encoded("earlier"), 0755);
    ::chmod(encoded("earlier"), 0755);
    EXPECT_EQ(SingleInstance::privateFolder(path("earlier")), path("earlier"));
    EXPECT_EQ(modeOf(path("earlier")) & 07777, 0700u);

    ::mkdir(encoded("private-target"), 0700);
    ASSERT_EQ(::symlink(encoded("private-target").constData(), encoded("link")), 0);
    ::mkdir(encoded("open"), 0777);
    ::chmod(encoded("open"), 0777);
    QFile(path("file")).open(QIODevice::WriteOnly);
    std::vector<char const*> refused { "link", "open", "file" };
    if (::geteuid() == 0) {
        ::mkdir(encoded("others"), 0700);
        ASSERT_EQ(::chown(encoded("others"), 65534, 65534), 0);
        refused.push_back("others");
    }
    for (char const* name : refused) {
        QString folder = SingleInstance::privateFolder(path(name));
        EXPECT_NE(folder, path(name)) << name;
        EXPECT_TRUE(folder.startsWith(path(name) + QLatin1Char('-'))) << qPrintable(folder);
        EXPECT_TRUE(isPrivate(folder)) << name;
    }
    EXPECT_EQ(modeOf(path("open")) & 07777, 0777u) << "a folder that is not ours is left alone";
}

// Without a session runtime folder, a folder another user set up in the temporary folder must
// neither keep Wordloom from starting nor receive its hand-over.
TEST(SingleInstance, AFallbackFolderSetUpByAnotherUserIsNotUsed)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    QTemporaryDir home;
    QString const temporary = home.path() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    // Qt's own fallback is made unusable, so Wordloom's is the one taken.
    QFile(temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name))
        .open(QIODevice::WriteOnly);
    // The trap takes the name built from the user id, is writable by everyone and holds a
    // listening socket, so a hand-over through this folder would be noticed.
    QString const trap = temporary + QStringLiteral("/wordloom-") + QString::number(::geteuid());
    QDir().mkpath(trap + QStringLiteral("/org.wordloom.Wordloom.lock")); // no lock file can be made
    ::chmod(QFile::encodeName(trap).constData(), 0777);
    QLocalServer listener;
    ASSERT_TRUE(listener.listen(trap + QStringLiteral("/org.wordloom.Wordloom.socket")));

    auto environment = QProcessEnvironment::systemEnvironment();
    // With no runtime folder and TMPDIR pointing into the test's home, the program's search for a
    // fallback stays among the folders prepared above.
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", temporary);
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Waiting the full three seconds without a connection is the good outcome. It also gives the
    // program time to fail before its state is checked.
    bool handedOver = listener.waitForNewConnection(3000);
    EXPECT_FALSE(handedOver) << "the other user's socket received the hand-over";
    EXPECT_EQ(program.state(), QProcess::Running) << "Wordloom did not start";
    program.terminate();
    program.waitForFinished(5000);
}

// The real program: a second start hands over and exits while the first keeps running.
TEST_F(WordloomStarts, ASecondWordloomExitsAndTheFirstKeepsRunning)
{
    QProcess first;
    first.setProcessEnvironment(m_environment);
    first.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The second start must wait for the first one's socket; otherwise the two would race for the
    // name and the second might win.
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyoneRunning(); }, 10000));

    // A second start that kept running would reach the time limit in run and give -1.
    EXPECT_EQ(run({}), 0);
    // Processes events for a moment, so that an exit of the first program caused by the hand-over
    // would show in its state.
    QTest::qWait(300);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
}

// A desktop shortcut bound to `wordloom --action …` works whether or not Wordloom runs: the
// first use starts the tray program as a process of its own and ends with the action's status;
// the tray stays, out of reach of whatever ends the command, and later uses are handed to it.
TEST_F(WordloomStarts, AnActionStartsWordloomWhenNoneRunsAndLaterOnesAreHandedToIt)
{
    EXPECT_TRUE(setClipboardFromOutside("war and peace"));
    QProcess first;
    first.setProcessEnvironment(m_environment);
    // `timeout` ends its whole process group when its time is up, as a launcher may.
    first.start(
        "timeout", { "--kill-after=1", "25", QStringLiteral(WORDLOOM_EXECUTABLE), "--action", "title-case" });
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(readClipboardFromOutside(), "War and Peace");
    auto tray = trayProcess();
    ASSERT_NE(tray, 0);
    EXPECT_EQ(::kill(static_cast<pid_t>(tray), 0), 0) << "the tray program ended with the command";

    EXPECT_TRUE(setClipboardFromOutside("the old man and the sea"));
    EXPECT_EQ(run({ "--action", "title-case" }), 0);
    EXPECT_EQ(readClipboardFromOutside(), "The Old Man and the Sea");
    EXPECT_EQ(run({ "--action", "no-such-action" }), 2);
    EXPECT_EQ(trayProcess(), tray);

    ::kill(static_cast<pid_t>(tray), SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(tray), 0) != 0; }, 10000));
}

// About a thousand idle connections once used up the program's descriptors, and from then on
// no later start was answered.
TEST_F(WordloomStarts, AFloodOfIdleConnectionsLeavesTheChannelWorking)
{
    constexpr rlim_t descriptorLimit = 256;
    QProcess first;
    first.setProcessEnvironment(m_environment);
    first.setChildProcessModifier([] {
        rlimit limit { descriptorLimit, descriptorLimit };
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    first.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    auto const socketPath = m_home.path() + "/org.wordloom.Wordloom.socket";
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyoneRunning(); }, 10000));
    ASSERT_EQ(run({}), 0);

    // Paced by the queue of the listening socket: a full one refuses at once.
    Descriptors flood;
    QElapsedTimer flooding;
    flooding.start();
    while (flood.held.size() < descriptorLimit * 3 && flooding.elapsed() < 20000) {
        int descriptor = connectIdle(socketPath);
        if (descriptor >= 0)
            flood.held.push_back(descriptor);
        else if (errno == EAGAIN)
            QThread::usleep(200);
        else
            break; // no socket any more
    }
    EXPECT_TRUE(setClipboardFromOutside("war and peace"));
    QByteArray errors;
    EXPECT_EQ(run({ "--action", "title-case" }, &errors), 0) << errors.toStdString();
    EXPECT_EQ(readClipboardFromOutside(), "War and Peace");
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
}

// Bad options and stray arguments have to be rejected before an instance is set up, and the
// message names the offending option. Asking for help succeeds but likewise leaves no socket
// behind.
TEST_F(WordloomStarts, UsageErrorsExitWithTwoAndStartNothing)
{
    QByteArray errors;
    EXPECT_EQ(run({ "--no-such-option" }, &errors), 2);
    EXPECT_TRUE(errors.contains("no-such-option")) << errors.toStdString();
    EXPECT_EQ(run({ "stray" }), 2);
    EXPECT_FALSE(anyoneRunning());
    EXPECT_EQ(run({ "--help" }), 0);
    EXPECT_FALSE(anyoneRunning());
}

} // namespace
} // namespace wordloom
