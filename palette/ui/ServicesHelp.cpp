// SPDX-License-Identifier: MIT
#include "palette/ui/ServicesHelp.h"

#include "platform/SettingsPanes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace wordloom {

namespace {

constexpr int iconSize = 64;

QString servicesHelpText()
{
    return QStringLiteral(
        "Select text in any app, then choose Services \u2192 Wordloom from that app's menu bar (or "
        "right-click the selection and choose Services).\n\n"
        "Available actions: Smart Case, Title Case, UPPERCASE, lowercase, and Capitalize Words.\n\n"
        "Services transform text in place and do not require Accessibility permission.\n\n"
        "To add a keyboard shortcut, open System Settings \u2192 Keyboard \u2192 Keyboard Shortcuts \u2192 "
        "Services and enable the Wordloom actions you want.");
}

} // namespace

void showServicesHelp(SettingsPaneOpener& opener, QWidget* parent)
{
    QMessageBox alert(QMessageBox::Information, QStringLiteral("Wordloom"),
        QStringLiteral("Transform Text with Services"), QMessageBox::NoButton, parent);
    alert.setObjectName(QStringLiteral("servicesHelp"));
    alert.setInformativeText(servicesHelpText());
    auto icon = QApplication::windowIcon();
    if (!icon.isNull())
        alert.setIconPixmap(icon.pixmap(iconSize, iconSize));
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    alert.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { font-weight: bold; }"
                                       "QLabel#qt_msgbox_informativelabel { min-width: 380px; }"));
    // One role for both, so they keep this order whatever the desktop's button layout: the
    // default button at the trailing end, where the eye ends.
    auto* openSettings = alert.addButton(QStringLiteral("Open Shortcuts Settings"), QMessageBox::ActionRole);
    auto* ok = alert.addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
    alert.setDefaultButton(ok);
    alert.setEscapeButton(ok);
    alert.exec();
    if (alert.clickedButton() == openSettings)
        openKeyboardShortcutsSettings(opener);
}

void openKeyboardShortcutsSettings(SettingsPaneOpener& opener)
{
    // Whether a settings program started is not ours to report: the user sees it or not.
    opener.openSettingsPane(SettingsPane::keyboardShortcuts);
}

} // namespace wordloom
