// SPDX-License-Identifier: MIT
#include "shell/AppDelegate.h"
#include "shell/SingleInstance.h"
#include "shell/Symbols.h"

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
    QObject::connect(&instance, &wordloom::SingleInstance::anotherStartRequested, &delegate,
        &wordloom::AppDelegate::applicationReopened);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
