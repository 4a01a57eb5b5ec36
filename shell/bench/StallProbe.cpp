// SPDX-License-Identifier: MIT
// How long the event loop of the whole application stalls while other programs misbehave on
// the clipboard: a heartbeat timer on the main thread records its longest silence while the
// menu opens, the monitor polls and clipboard commands run. Needs a display, xclip and the
// hostile owner (see stall.sh beside this file).
//
// Usage: clipboard_stall_probe HOSTILE_OWNER

#include "clipboard/ui/ClipboardMonitor.h"
#include "shell/AppDelegate.h"
#include "shell/ClipboardActions.h"
#include "shell/MenuBarController.h"
#include "widgets/ScriptedPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using wordloom::AppDelegate;

// The longest time between two beats of a 5 ms timer while `run` pumps the event loop.
class Heartbeat {
public:
    Heartbeat()
    {
        QObject::connect(
            &m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start(5);
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest { 0 };
};

void pumpFor(int ms, std::function<void(int elapsed)> const& each = {})
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (each)
            each(static_cast<int>(timer.elapsed()));
    }
}

bool pumpUntil(std::function<bool()> const& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Owner {
    QProcess process;
    QTemporaryFile file;
    ~Owner()
    {
        process.kill();
        process.waitForFinished(2000);
    }
};

void startOwner(Owner& owner, QString const& program, QStringList const& arguments)
{
    owner.process.setStandardOutputFile(QProcess::nullDevice());
    owner.process.setStandardErrorFile(QProcess::nullDevice());
    owner.process.start(program, arguments);
    owner.process.waitForStarted(5000);
    pumpFor(300);
}

// The resident memory of this process in MB.
long residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (auto const& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

std::string fiftyMegabytes()
{
    std::string text;
    text.reserve(50u << 20);
    for (int line = 0; text.size() < (50u << 20); ++line)
        text += "line " + std::to_string(line) + " of some words for the clipboard\n";
    return text;
}

// Opens the menu every 250 ms and runs `command` once at 500 ms, for `ms`; then waits for the
// command to end. Prints the longest stall and how long the command took.
void measure(AppDelegate& app, char const* scenario, int ms, std::function<void()> const& command)
{
    auto& actions = app.clipboardActions();
    auto& menuBar = app.menuBarController();
    Heartbeat heartbeat;
    heartbeat.start();
    bool started = false;
    QElapsedTimer commandTime;
    qint64 took = -1;
    int nextOpening = 0;
    pumpFor(ms, [&](int elapsed) {
        if (elapsed >= nextOpening) {
            menuBar.menuWillOpen();
            nextOpening += 250;
        }
        if (!started && elapsed >= 500) {
            started = true;
            commandTime.start();
            command();
        }
        if (started && took < 0 && actions.isIdle())
            took = commandTime.elapsed();
    });
    bool const ended = pumpUntil([&] { return actions.isIdle(); }, 30000);
    if (took < 0)
        took = commandTime.elapsed();
    auto const longest = heartbeat.stop();
    std::printf("%-44s longest main-thread stall %5lld ms   command %s after %6lld ms\n", scenario,
        static_cast<long long>(longest), ended ? "ended" : "still running", static_cast<long long>(took));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fputs("usage: clipboard_stall_probe HOSTILE_OWNER\n", stderr);
        return 2;
    }
    QString const hostile = QString::fromLocal8Bit(argv[1]);
    auto presenter = std::make_unique<wordloom::ScriptedPresenter>();
    auto* scripted = presenter.get();
    AppDelegate app(std::move(presenter));
    app.applicationDidFinishLaunching();
    pumpFor(500);
    std::printf("resident memory after launch: %ld MB\n", residentMegabytes());
    auto& actions = app.clipboardActions();
    auto uppercase = [&] { actions.transformClipboard(wordloom::TextTransformKind::uppercase); };

    {
        // What stays is the clipboard we serve (one copy of the text), the text saved for
        // Restore, and what Qt keeps; the working buffers of the commands are given back.
        Owner owner;
        owner.file.open();
        auto const text = fiftyMegabytes().substr(0, 5u << 20);
        owner.file.write(text.data(), static_cast<qint64>(text.size()));
        owner.file.flush();
        startOwner(owner, "xclip", { "-selection", "clipboard", "-i", owner.file.fileName() });
        measure(app, "5 MB from another program, UPPERCASE", 2000, uppercase);
        pumpFor(1000);
        std::printf("resident memory after a 5 MB UPPERCASE: %ld MB\n", residentMegabytes());
    }
    {
        Owner owner;
        startOwner(owner, hostile, { "--silent" });
        measure(app, "owner that never answers, UPPERCASE", 4000, uppercase);
    }
    {
        Owner owner;
        startOwner(owner, hostile, { "--silent", "--reclaim", "600" });
        measure(app, "owner re-claiming every 600 ms, UPPERCASE", 6000, uppercase);
    }
    {
        Owner owner;
        startOwner(owner, hostile, { "--targets", "200000" });
        measure(app, "owner offering 200,000 targets, UPPERCASE", 3000, uppercase);
    }
    {
        Owner owner;
        owner.file.open();
        auto const text = fiftyMegabytes();
        owner.file.write(text.data(), static_cast<qint64>(text.size()));
        owner.file.flush();
        startOwner(owner, "xclip", { "-selection", "clipboard", "-i", owner.file.fileName() });
        measure(app, "50 MB from another program, UPPERCASE", 3000, uppercase);
        measure(app, "50 MB of our own, Sort", 3000,
            [&] { actions.runLineTool(wordloom::LineToolCommand::sortLines); });
    }
    std::printf("alerts shown: %zu\n", scripted->alerts().size());
    app.applicationWillTerminate();
    return 0;
}
