// SPDX-License-Identifier: MIT
// Shows the Settings window over a private store, for looking at it: --dark uses a dark
// palette, --terms opens the protected-terms sheet, --failed shows every failure line,
// --notice the no-tray line, --bottom scrolls to the end.
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "settings/ui/SettingsPanel.h"

#include <QApplication>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>

namespace {

// Builds the Settings window for a look at it, with the command-line switches applied in the order
// they need. Style and palette come before any widget exists, failure flags and notice before the
// window is presented, and scrolling and the terms sheet wait on timers for the running event
// loop. The palette sets only the roles listed here; the others keep what a default QPalette gives
// them.
QPalette darkPalette()
{
    QPalette palette;
    QColor const window(0x2b, 0x2b, 0x2e);
    QColor const base(0x1e, 0x1e, 0x20);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
    palette.setColor(QPalette::Text, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7c, 0xf6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb0, 0xff));
    palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x5a));
    palette.setColor(QPalette::ToolTipBase, QColor(0x4a, 0x40, 0x20));
    palette.setColor(QPalette::ToolTipText, QColor(0xf0, 0xe6, 0xc8));
    return palette;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Closing the last window does not by itself end exec().
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList const arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--dark"))) {
        // Fusion paints from the palette, where a desktop's own style may use other colours.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    // Settings and terms are built on this object, so it is declared before them and outlives
    // them.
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
        // The scroll range is known only after layout; read straight away, maximum() could still
        // be 0.
        QTimer::singleShot(200, [] {
            auto* bar = wordloom::SettingsPanel::shared()->view()->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    }
    if (arguments.contains(QStringLiteral("--terms"))) {
        // With both switches given this comes 100 ms after the scrolling, so the sheet opens over
        // a window already at its end.
        QTimer::singleShot(300, [] { wordloom::SettingsPanel::shared()->view()->openProtectedTermsList(); });
    }
    return QApplication::exec();
}
