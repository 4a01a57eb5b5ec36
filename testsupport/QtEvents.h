// SPDX-License-Identifier: MIT
#pragma once

// Waiting in tests of Qt code without an event loop of their own: Qt's events keep flowing
// meanwhile, as they would in the running program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;

namespace wordloom::testing {

// Lets Qt handle its events (and so serve a selection it owns) until the condition holds.
bool pumpUntil(std::function<bool()> const& condition, std::chrono::milliseconds timeout);
void pumpFor(std::chrono::milliseconds duration);

// Waits for a started process to end, our events flowing meanwhile, adding its standard output
// to `output` if given. False (and the process killed) when it did not end in time or well.
bool finishServing(QProcess& process, std::chrono::milliseconds timeout, QByteArray* output = nullptr);

// Runs a program to its end while our events keep flowing, so that it can ask us for the
// clipboard we own. Its standard output; nothing when it failed or did not finish in time.
std::optional<QByteArray> runProgram(QString const& program, QStringList const& arguments,
    QByteArray const& input = {}, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace wordloom::testing
