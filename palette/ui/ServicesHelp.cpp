// SPDX-License-Identifier: MIT
#include "palette/ui/ServicesHelp.h"

#include "platform/SettingsPanes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace wordloom {

namespace {

// Shows a modal message box that explains in-place transforms and can lead on to the desktop's
// keyboard shortcut settings. The SettingsPaneOpener shapes it in two places: an empty location
// changes the wording of the shortcut paragraph, and a missing pane leaves out the settings
// button. When that button is chosen, the pane is opened after the box has closed.
constexpr int iconSize = 64;

// The command is the same in both wordings; only the place to enter it differs, being named when
// the opener knows it and described in general terms when it does not.
QString shortcutParagraph(SettingsPaneOpener const& opener)
{
    QString const command = QStringLiteral("the command wordloom --service transformTitleCase (or "
                                           "transformSmartCase, transformUppercase, transformLowercase, "
                                           "transformCapitalizeWords)");
    auto const location = opener.settingsPaneLocation(SettingsPane::keyboardShortcuts);
    if (location.empty())
        return QStringLiteral("To add a keyboard shortcut, bind ") + command
            + QStringLiteral(" to a key in your desktop's keyboard settings.");
    return QStringLiteral("To add a keyboard shortcut, open ") + QString::fromStdU16String(location)
        + QStringLiteral(" and add ") + command + QLatin1Char('.');
}

QString servicesHelpText(SettingsPaneOpener const& opener)
{
    return QStringLiteral(
               "Select text in any app, then press the keyboard shortcut you gave a Wordloom transform "
               "(or choose the transform in Wordloom's launcher entry).\n\n"
               "Available actions: Smart Case, Title Case, UPPERCASE, lowercase, and Capitalize Words.\n\n"
               "In-place transforms replace the selection and do not require any special permission.\n\n")
        + shortcutParagraph(opener);
}

} // namespace

void showServicesHelp(SettingsPaneOpener& opener, QWidget* parent)
{
    QMessageBox alert(QMessageBox::Information, QStringLiteral("Wordloom"),
        QStringLiteral("Transform Text in Place"), QMessageBox::NoButton, parent);
    alert.setObjectName(QStringLiteral("servicesHelp"));
    alert.setInformativeText(servicesHelpText(opener));
    auto icon = QApplication::windowIcon();
    // Without an application icon the box keeps the standard information icon.
    if (!icon.isNull())
        alert.setIconPixmap(icon.pixmap(iconSize, iconSize));
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The selectors are the object names Qt gives the two labels inside a message box.
    alert.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { font-weight: bold; }"
                                       "QLabel#qt_msgbox_informativelabel { min-width: 380px; }"));
    // One role for both, so they keep this order whatever the desktop's button layout: the
    // default button at the trailing end, where the eye ends.
    QPushButton* openSettings = nullptr;
    if (opener.hasSettingsPane(SettingsPane::keyboardShortcuts))
        openSettings = alert.addButton(QStringLiteral("Open Shortcuts Settings"), QMessageBox::ActionRole);
    auto* ok = alert.addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
    alert.setDefaultButton(ok);
    // Neither button has a reject role, so with both present Qt would find no escape button by
    // itself, and Escape would not close the box.
    alert.setEscapeButton(ok);
    alert.exec();
    // openSettings is null when the button was not added, so that is tested first.
    if (openSettings && alert.clickedButton() == openSettings)
        openKeyboardShortcutsSettings(opener);
}

void openKeyboardShortcutsSettings(SettingsPaneOpener& opener)
{
    // Whether a settings program started is not ours to report: the user sees it or not.
    opener.openSettingsPane(SettingsPane::keyboardShortcuts);
}

} // namespace wordloom
