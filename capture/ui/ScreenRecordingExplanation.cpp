// SPDX-License-Identifier: MIT
#include "capture/ui/ScreenRecordingExplanation.h"

#include "widgets/Contrast.h"
#include "widgets/ProminentButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace wordloom {

// Builds the two windows that tell the user why screen access is needed: a modeless panel that
// answers through callbacks and a blocking alert that returns its answer. In both, the settings
// pane decides the buttons: with it "Open Settings" is the default, without it a single OK
// remains. A click on a panel button only runs its callback, so the owner has to close the panel
// there; Escape hides it without running either one.
ScreenRecordingExplanationPanel::ScreenRecordingExplanationPanel(
    bool offersSettings, std::function<void()> onOpenSettings, std::function<void()> onDismiss)
{
    setWindowTitle(QStringLiteral("Screen Text Capture"));
    setAccessibleName(QStringLiteral("Screen Text Capture"));
    setObjectName(QStringLiteral("screenRecordingExplanation"));
    setModal(false);
    setFixedSize(420, 220);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* purpose = new QLabel(QStringLiteral("Screen access is used only when you capture a region to copy "
                                              "text from the screen. Other Wordloom tools do not need this "
                                              "permission."));
    purpose->setWordWrap(true);
    layout->addWidget(purpose);
    auto* privacy = new QLabel(
        QStringLiteral("Recognition stays on this computer. Screen pictures are never saved or sent "
                       "anywhere; the text of the last ten captures stays in Capture History until you "
                       "choose Clear Capture History in the tray menu."));
    privacy->setWordWrap(true);
    QPalette dimmed = privacy->palette();
    // The secondary style: the text colour halfway to the background, as far as it stays readable.
    dimmed.setColor(QPalette::WindowText, secondaryTextColour(palette(), 0.5));
    privacy->setPalette(dimmed);
    layout->addWidget(privacy);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_notNow = new QPushButton(offersSettings ? QStringLiteral("Not Now") : QStringLiteral("OK"));
    // Push buttons in a dialog are auto-default and become the default when focused; with that
    // off, setDefault alone decides which button is the default.
    m_notNow->setAutoDefault(false);
    m_notNow->setDefault(!offersSettings);
    buttons->addWidget(m_notNow);
    // The lambda holds its own copy of the callback, which lives as long as the connection. It is
    // called unchecked, so the caller must pass a callable one.
    connect(m_notNow, &QPushButton::clicked, this, [onDismiss] { onDismiss(); });
    if (offersSettings) {
        m_openSettings = new QPushButton(QStringLiteral("Open Settings"));
        m_openSettings->setDefault(true);
        buttons->addWidget(m_openSettings);
        setProminent(m_openSettings);
        connect(m_openSettings, &QPushButton::clicked, this, [onOpenSettings] { onOpenSettings(); });
    }
    layout->addLayout(buttons);
}

void ScreenRecordingExplanationPanel::bringToFront()
{
    // Centred only when it was hidden, so a panel the user has moved stays where it is.
    if (!isVisible()) {
        // move places the top-left corner, hence half the size is taken off: with the centre at
        // (960, 520), the 420 by 220 panel goes to (750, 410).
        if (auto const* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    raise();
    activateWindow();
    (m_openSettings ? m_openSettings : m_notNow)->setFocus();
}

void ScreenRecordingExplanationPanel::reject()
{
    // The base method is not called, so no rejected or finished signal goes out and the panel can
    // be shown again as it is.
    hide();
}

bool runScreenRecordingRequiredAlert(bool offersSettings)
{
    QMessageBox alert;
    alert.setWindowTitle(QStringLiteral("Wordloom"));
    alert.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    alert.setText(QStringLiteral("Screen Access Is Required"));
    alert.setInformativeText(
        QStringLiteral("Wordloom cannot read the screen in this session. Allow screenshots for Wordloom "
                       "when your desktop asks, or sign in to an X11 session, then try Capture Text from "
                       "Screen again."));
    // Stays null when no settings are offered, which makes the result false whatever button ends
    // the alert.
    QPushButton* open = nullptr;
    if (offersSettings) {
        open = alert.addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
        alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        alert.setDefaultButton(open);
    } else {
        alert.setDefaultButton(alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    }
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    // This is the object name Qt gives the main text label of a message box; the informative text
    // keeps its normal weight.
    alert.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { font-weight: bold; }"));
    alert.exec();
    return open && alert.clickedButton() == open;
}

} // namespace wordloom
