// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardManager.h"
#include "settings/AppSettings.h"
#include "shell/AppDelegate.h"
#include "shell/SingleInstance.h"
#include "shell/Symbols.h"
#include "welcome/ui/WelcomeGuide.h"

#include "BuildInfo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wordloom"));
    QApplication::setApplicationVersion(QLatin1String(wordloom::buildinfo::shortVersion));
    QApplication::setDesktopFileName(QLatin1String(wordloom::buildinfo::applicationId));
    QApplication::setWindowIcon(wordloom::applicationIcon());
    // A tray program has no main window: closing its last prompt must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    wordloom::SingleInstance instance;
    if (!instance.claim())
        return 0;

    wordloom::AppDelegate delegate;
    wordloom::WelcomeGuide welcomeGuide(wordloom::AppSettings::shared(), delegate.userDefaults(),
        {
            .copyPlainText
            = [&delegate](std::u16string_view text) { delegate.clipboardManager().writePlainText(text); },
            // FIXME: the Settings window and the Services help alert plug in here once they exist.
            .presentSettings = {},
            .showServicesHelp = {},
        });
    wordloom::LaunchHooks hooks;
    hooks.presentWelcomeGuideIfNeeded = [&welcomeGuide](wordloom::ProtectedTermsStore& store) {
        welcomeGuide.showWelcomeGuideIfNeeded(store);
    };
    delegate.setLaunchHooks(std::move(hooks));
    QObject::connect(&instance, &wordloom::SingleInstance::anotherStartRequested, &delegate,
        &wordloom::AppDelegate::applicationDidBecomeActive);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
