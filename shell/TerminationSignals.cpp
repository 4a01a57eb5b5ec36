// SPDX-License-Identifier: MIT
#include "shell/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace wordloom {

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
std::array<int, 2> signalPipe { -1, -1 };

void onTerminationSignal(int)
{
    char const byte = 1;
    // The pipe is non-blocking, so a full one makes this write fail rather than hang the handler;
    // the lost byte does not matter, as those already waiting wake the loop.
    [[maybe_unused]] auto const written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // The pipe outlives this object and is reused by a later one. If it cannot be made, no handler
    // is installed and the signals keep their current action.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [] {
        char byte = 0;
        // Emptied until read fails, since a leftover byte would fire the notifier again; several
        // signals thus end in one quit.
        while (::read(signalPipe[0], &byte, 1) > 0) { }
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

} // namespace wordloom
