// SPDX-License-Identifier: MIT
#include "testsupport/QtEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QThread>

namespace wordloom::testing {

// Runs Qt's events between tests of a condition, and the other waits build on that. pumpFor waits
// on a clock and finishServing on a process's state, while runProgram starts a process, feeds it
// and leaves the rest to finishServing.
bool pumpUntil(std::function<bool()> const& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Checked after the condition, so one that already holds succeeds even with a timeout of
        // zero.
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside an event loop deleteLater() waits for this, as it would for the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

void pumpFor(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    // The limit is double the duration so that the clock condition ends the wait: 100 ms stops at
    // about 100, well before 200.
    pumpUntil([&] { return timer.elapsed() >= duration.count(); }, duration * 2);
}

bool finishServing(QProcess& process, std::chrono::milliseconds timeout, QByteArray* output)
{
    auto const collect = [&] {
        if (output)
            *output += process.readAllStandardOutput();
    };
    bool const finished = pumpUntil(
        [&] {
            // Read before the state is tested, so output is also gathered in the round that sees
            // the end.
            collect();
            return process.state() == QProcess::NotRunning;
        },
        timeout);
    collect();
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::optional<QByteArray> runProgram(QString const& program, QStringList const& arguments,
    QByteArray const& input, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    process.write(input);
    // Gives the program its end of input; one that reads to the end would otherwise never finish.
    process.closeWriteChannel();
    QByteArray output;
    if (!finishServing(process, timeout, &output))
        return std::nullopt;
    return output;
}

} // namespace wordloom::testing
