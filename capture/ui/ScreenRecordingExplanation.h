// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace wordloom {

// Why the capture needs to read the screen, shown once before the user is sent to the
// desktop's settings.
class ScreenRecordingExplanationPanel final : public QDialog {
    Q_OBJECT
public:
    // Without `offersSettings` (the desktop has no pane for it) the panel only informs: one
    // "OK" that dismisses it.
    ScreenRecordingExplanationPanel(
        bool offersSettings, std::function<void()> onOpenSettings, std::function<void()> onDismiss);

    // Null when the settings are not offered.
    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* notNowButton() const { return m_notNow; }

    // Centred on the main screen, in front, with the keyboard.
    void bringToFront();

protected:
    // The title-bar button and Escape only hide the panel; the next attempt shows it again.
    void reject() override;

private:
    QPushButton* m_notNow { nullptr };
    QPushButton* m_openSettings { nullptr };
};

// The alert for a missing permission once the panel has been seen: true when the user chose
// "Open Settings", which is offered only with `offersSettings`.
bool runScreenRecordingRequiredAlert(bool offersSettings);

} // namespace wordloom
