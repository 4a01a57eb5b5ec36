// SPDX-License-Identifier: MIT
// Shows the Settings window over a private store, for looking at it: --dark uses a dark
// palette, --terms opens the protected-terms sheet, --failed shows every failure line,
// --notice the no-tray line, --bottom scrolls to the end.
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "settings/ui/SettingsPanel.h"
#include "testsupport/DarkPalette.h"

#include <QApplication>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList const arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--dark"))) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(wordloom::testing::darkPalette());
    }
    wordloom::MemoryUserDefaults defaults;
    auto& settings = wordloom::AppSettings::makeShared(defaults, nullptr);
    wordloom::ProtectedTermsStore terms(defaults);
    if (arguments.contains(QStringLiteral("--failed"))) {
        for (auto id : wordloom::allKeyboardShortcutIDs)
            settings.setRegistrationFailed(id, true);
    }
    if (arguments.contains(QStringLiteral("--notice")))
        wordloom::setSettingsNotice(
            QStringLiteral("No system tray found. On GNOME, enable the AppIndicator extension."));
    wordloom::presentSettings(terms);
    if (arguments.contains(QStringLiteral("--bottom"))) {
        QTimer::singleShot(200, [] {
            auto* bar = wordloom::SettingsPanel::shared()->view()->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    }
    if (arguments.contains(QStringLiteral("--terms"))) {
        QTimer::singleShot(300, [] { wordloom::SettingsPanel::shared()->view()->openProtectedTermsList(); });
    }
    return QApplication::exec();
}
