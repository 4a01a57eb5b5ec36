// SPDX-License-Identifier: MIT
#include "shell/RequestHandOver.h"

#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

namespace wordloom {

namespace {

char const startedForRequestVariable[] = "WORDLOOM_STARTED_FOR_REQUEST";
// A tray program starting on a loaded machine takes a few seconds to listen.
constexpr int trayStartTimeoutMs = 20000;

void complain(QString const& text)
{
    std::fputs(("wordloom: " + text + '\n').toLocal8Bit().constData(), stderr);
}

// Its own session and no terminal or pipe of ours: the command that asked (and whatever
// `timeout` or shell waits for it) ends without taking the tray and its clipboard along.
std::optional<qint64> startTrayProgram()
{
    QProcess tray;
    tray.setProgram(QCoreApplication::applicationFilePath());
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(startedForRequestVariable), QStringLiteral("1"));
    tray.setProcessEnvironment(environment);
    tray.setStandardInputFile(QProcess::nullDevice());
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!tray.startDetached(&pid))
        return std::nullopt;
    return pid;
}

bool isRunning(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The tray program we started answers once it listens; one that ended first (no display, say)
// never will, and waiting for it would only delay the bad news.
std::optional<RequestAnswer> askOnceStarted(
    SingleInstance& instance, StartRequest const& request, qint64 tray)
{
    constexpr int attemptMs = 250;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < trayStartTimeoutMs) {
        bool const trayWasRunning = isRunning(tray);
        if (auto answer = instance.ask(request.verb, request.argument, attemptMs))
            return answer;
        if (!trayWasRunning) {
            complain(QStringLiteral("Wordloom ended before it could answer; start it on its own to see why"));
            return RequestAnswer { RequestStatus::declined, {} };
        }
    }
    return std::nullopt;
}

} // namespace

bool takeStartedForARequest()
{
    bool const marked = qEnvironmentVariableIsSet(startedForRequestVariable);
    qunsetenv(startedForRequestVariable);
    return marked;
}

int handRequestToRunningWordloom(StartRequest const& request)
{
    SingleInstance instance;
    auto answer = instance.ask(request.verb, request.argument, 0);
    if (!answer) {
        auto tray = startTrayProgram();
        if (!tray) {
            complain(QStringLiteral("could not start Wordloom"));
            return static_cast<int>(RequestStatus::declined);
        }
        answer = askOnceStarted(instance, request, *tray);
    }
    if (!answer) {
        complain(QStringLiteral("the running Wordloom did not answer"));
        return static_cast<int>(RequestStatus::declined);
    }
    if (!answer->explanation.isEmpty())
        complain(answer->explanation);
    return static_cast<int>(answer->status);
}

} // namespace wordloom
