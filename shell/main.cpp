// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardManager.h"
#include "settings/AppSettings.h"
#include "settings/ui/SettingsPanel.h"
#include "shell/AppDelegate.h"
#include "shell/CommandLine.h"
#include "shell/PlatformServices.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "welcome/ui/WelcomeGuide.h"
#include "widgets/Symbols.h"

#include "BuildInfo.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// A later start: the running Wordloom carries the request out, and its answer is our status.
int handOver(wordloom::SingleInstance& instance, wordloom::StartRequest const& request)
{
    auto status = instance.sendRequest(request.verb, request.argument);
    if (!status) {
        std::fputs("wordloom: the running Wordloom did not answer\n", stderr);
        return static_cast<int>(wordloom::RequestStatus::declined);
    }
    return static_cast<int>(*status);
}

} // namespace

int main(int argc, char** argv)
{
    wordloom::chooseQtPlatform(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wordloom"));
    QApplication::setApplicationVersion(QLatin1String(wordloom::buildinfo::shortVersion));
    QApplication::setDesktopFileName(QLatin1String(wordloom::buildinfo::applicationId));
    QApplication::setWindowIcon(wordloom::applicationIcon());
    // A tray program has no main window: closing its last prompt must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    auto command = wordloom::parseCommandLine(QApplication::arguments());
    if (command.exitStatus)
        return *command.exitStatus;

    wordloom::SingleInstance instance;
    if (!instance.claim())
        return handOver(instance, command.request);

    wordloom::TerminationSignals termination;
    wordloom::AppDelegate delegate;
    wordloom::WelcomeGuide welcomeGuide(wordloom::AppSettings::shared(), delegate.userDefaults(), {});
    welcomeGuide.setServices({
        .copyPlainText
        = [&delegate](std::u16string_view text) { delegate.clipboardManager().writePlainText(text); },
        .presentSettings = [](wordloom::ProtectedTermsStore& store) { wordloom::presentSettings(store); },
        .showServicesHelp
        = [&delegate, &welcomeGuide] { delegate.showServicesHelpOver(welcomeGuide.window()); },
    });
    // Added to the built-in hooks (palette, Services, hot keys), which must stay.
    wordloom::LaunchHooks hooks = delegate.launchHooks();
    hooks.presentWelcomeGuideIfNeeded = [&welcomeGuide](wordloom::ProtectedTermsStore& store) {
        welcomeGuide.showWelcomeGuideIfNeeded(store);
    };
    hooks.settingsWindow.showWelcomeGuide
        = [&welcomeGuide](wordloom::ProtectedTermsStore& store) { welcomeGuide.showWelcomeGuide(&store); };
    delegate.setLaunchHooks(std::move(hooks));
    QObject::connect(&instance, &wordloom::SingleInstance::anotherStartRequested, &delegate,
        &wordloom::AppDelegate::applicationReopened);
    delegate.serveRequests(instance);
    delegate.applicationDidFinishLaunching();
    // Started with a request and nobody else running: we carry it out ourselves once launched,
    // and stay in the tray afterwards.
    if (command.request != wordloom::StartRequest {}) {
        QTimer::singleShot(0, &instance, [&instance, request = command.request] {
            instance.dispatch(request.verb, request.argument, [](wordloom::RequestStatus) {});
        });
    }
    return QApplication::exec();
}
