// SPDX-License-Identifier: MIT
#include "capture/ui/ScreenRecordingExplanation.h"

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

// Tells the user why the capture must read the screen, either in a non-modal panel or in a modal
// alert that returns the answer. The panel's buttons only run the two callbacks given here, which
// must not be empty; closing the panel after a click is left to them. Since reject merely hides
// the panel, bringToFront can show the same object again.
ScreenRecordingExplanationPanel::ScreenRecordingExplanationPanel(
    std::function<void()> onOpenSettings, std::function<void()> onDismiss)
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
    auto* purpose
        = new QLabel(QStringLiteral("Screen Recording is used only when you capture a region to copy "
                                    "text from the screen. Other Wordloom tools do not need this "
                                    "permission."));
    purpose->setWordWrap(true);
    layout->addWidget(purpose);
    auto* privacy = new QLabel(
        QStringLiteral("Recognition stays on this Mac. Captures are not saved or sent anywhere."));
    privacy->setWordWrap(true);
    QPalette dimmed = privacy->palette();
    // The secondary style: the text colour halfway to the background.
    QColor text = palette().color(QPalette::WindowText);
    QColor background = palette().color(QPalette::Window);
    // Each channel is averaged in whole numbers: text 0 on background 240 gives 120. The colours
    // are read once, when the panel is built.
    dimmed.setColor(QPalette::WindowText,
        QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
            (text.blue() + background.blue()) / 2));
    privacy->setPalette(dimmed);
    layout->addWidget(privacy);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_notNow = new QPushButton(QStringLiteral("Not Now"));
    // Dialog buttons are auto-default otherwise, and this one would take over Enter while it had
    // the focus.
    m_notNow->setAutoDefault(false);
    m_openSettings = new QPushButton(QStringLiteral("Open Settings"));
    m_openSettings->setDefault(true);
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_openSettings);
    layout->addLayout(buttons);

    connect(m_notNow, &QPushButton::clicked, this, [onDismiss] { onDismiss(); });
    connect(m_openSettings, &QPushButton::clicked, this, [onOpenSettings] { onOpenSettings(); });
}

void ScreenRecordingExplanationPanel::bringToFront()
{
    // Only a hidden panel is centred, so one the user has moved stays where it is. Half of 420 ×
    // 220 is taken off the centre to get the top left corner.
    if (!isVisible()) {
        if (auto const* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    raise();
    activateWindow();
    m_openSettings->setFocus();
}

void ScreenRecordingExplanationPanel::reject()
{
    // QDialog::reject is not called, so no rejected or finished signal is sent.
    hide();
}

bool runScreenRecordingRequiredAlert()
{
    QMessageBox alert;
    alert.setWindowTitle(QStringLiteral("Wordloom"));
    alert.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    alert.setText(QStringLiteral("Screen Recording Is Required"));
    alert.setInformativeText(
        QStringLiteral("Turn on Wordloom in System Settings → Privacy & Security → Screen "
                       "Recording, then try Capture Text from Screen again."));
    auto* open = alert.addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(open);
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The object name matches the main text only; the informative text keeps its normal weight.
    alert.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { font-weight: bold; }"));
    // Blocks in a nested event loop, so other events of the program are still handled meanwhile.
    alert.exec();
    return alert.clickedButton() == open;
}

} // namespace wordloom
