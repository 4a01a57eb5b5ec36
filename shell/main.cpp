// SPDX-License-Identifier: MIT
#include "platform/PlatformServices.h"
#include "shell/AppDelegate.h"
#include "shell/CommandLine.h"
#include "shell/RequestHandOver.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "widgets/FreedMemory.h"
#include "widgets/Symbols.h"

#include "BuildInfo.h"

#include <QApplication>

#include <cstdio>

namespace {

// Takes the program from its command line to the event loop. A command line that already yields an
// exit status or a request is dealt with first, before any QApplication exists. A plain start then
// checks for a display, builds the QApplication and tries to claim the single instance. The winner
// builds the delegate, routes later starts to it and runs the event loop; a loser passes its start
// on and exits with the answer as its status.
QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A later plain start: the running Wordloom comes forward, and its answer is our status.
int handOverActivation(wordloom::SingleInstance& instance, bool startedForARequest)
{
    // Losing the claim counts as success here, and the winner is not asked to come forward.
    if (startedForARequest)
        return 0;
    auto status = instance.sendRequest(wordloom::StartRequest {}.verb);
    if (!status) {
        std::fputs("wordloom: the running Wordloom did not answer\n", stderr);
        return static_cast<int>(wordloom::RequestStatus::declined);
    }
    return static_cast<int>(*status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Wordloom"));
    QCoreApplication::setApplicationVersion(QLatin1String(wordloom::buildinfo::shortVersion));
    // Help, the version and usage errors need no display.
    auto command = wordloom::parseCommandLine(argumentsOf(argc, argv));
    if (command.exitStatus)
        return *command.exitStatus;
    // This branch needs no GUI platform, so it works without a display. Qt allows one application
    // object at a time, and the block returns before the QApplication below is built.
    if (command.request != wordloom::StartRequest {}) {
        QCoreApplication asking(argc, argv);
        return wordloom::handRequestToRunningWordloom(command.request);
    }

    // Checked before QApplication, whose constructor ends the process when no platform plugin can
    // connect.
    if (!wordloom::mayReachDisplay(wordloom::processEnvironment(argc, argv))) {
        std::fputs("wordloom: there is no display to show the tray icon on: neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set\n",
            stderr);
        return static_cast<int>(wordloom::RequestStatus::declined);
    }
    wordloom::limitAllocatorArenas();
    bool const startedForARequest = wordloom::takeStartedForARequest();
    // Must precede the constructor, which is where Qt loads its platform plugin.
    wordloom::chooseQtPlatform(argc, argv);
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QLatin1String(wordloom::buildinfo::applicationId));
    QApplication::setWindowIcon(wordloom::applicationIcon());
    // A tray program has no main window: closing its last prompt must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    wordloom::SingleInstance instance;
    if (!instance.claim())
        return handOverActivation(instance, startedForARequest);

    wordloom::TerminationSignals termination;
    // Declared after the instance, so it is destroyed before the object it serves requests from.
    wordloom::AppDelegate delegate;
    delegate.installWelcomeGuide();
    QObject::connect(&instance, &wordloom::SingleInstance::anotherStartRequested, &delegate,
        &wordloom::AppDelegate::applicationReopened);
    delegate.serveRequests(instance);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
