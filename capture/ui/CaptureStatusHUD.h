// SPDX-License-Identifier: MIT
#pragma once

#include "capture/ScreenGeometry.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace wordloom {

class DisplayCapabilities;

// The capsule with one short message; it never takes the focus and lets clicks through.
class CaptureStatusHUDView final : public QWidget {
    Q_OBJECT
public:
    // Without a compositor a translucent window paints black: the capsule is cut out instead.
    CaptureStatusHUDView(QString message, bool translucent);
    QString message() const { return m_message; }
    void setMessage(QString message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    bool m_translucent;
};

// The one status message after a capture, shown for 1.6 seconds; a newer message replaces it
// at once and gets its full time.
class CaptureStatusHUD final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds displayTime { 1600 };

    // Asks the display at each message whether the capsule can be translucent.
    explicit CaptureStatusHUD(DisplayCapabilities const& display, QObject* parent = nullptr);
    ~CaptureStatusHUD() override;

    // `near` in global screen coordinates: the message goes under it; without it, centred on
    // the main screen.
    void showHUD(QString const& message, std::optional<ScreenPoint> near);
    // A message that stays until the next one replaces it (how far a long recognition has
    // come); shown again, it only changes its words.
    void showLasting(QString const& message, std::optional<ScreenPoint> near);
    // Takes the message away now (a new capture must not photograph it).
    void dismiss();
    CaptureStatusHUDView* currentPanel() const { return m_panel; }

private:
    void present(QString const& message, std::optional<ScreenPoint> near);

    DisplayCapabilities const& m_display;
    QPointer<CaptureStatusHUDView> m_panel;
    QTimer m_pendingDismissal;
    bool m_lasting { false };
};

} // namespace wordloom
