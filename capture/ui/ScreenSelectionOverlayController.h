// SPDX-License-Identifier: MIT
#pragma once

#include "capture/ScreenGeometry.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace wordloom {

class ScreenSelectionOverlayController;

// The panel over one screen. It shows the screen as it was when the capture began (without a
// compositor a transparent window would paint black) and the rectangle being dragged.
class SelectionOverlayWindow final : public QWidget {
    Q_OBJECT
public:
    SelectionOverlayWindow(ScreenSelectionOverlayController* controller, QScreen* screen, QImage backdrop);

    ScreenRect screenFrame() const { return m_screenFrame; }
    QScreen* screen() const { return m_screen; }
    std::optional<ScreenRect> selection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QPointer<ScreenSelectionOverlayController> m_controller;
    QPointer<QScreen> m_screen;
    ScreenRect m_screenFrame;
    QImage m_backdrop;
    std::optional<ScreenPoint> m_dragStart;
    std::optional<ScreenPoint> m_dragCurrent;
};

// Lets the user drag a rectangle on any screen. A presentation ends exactly once: with
// onSelect (at least 8 × 8 points, clipped to the screen where the drag began) or onCancel
// (Escape, a click without a drag, a change of the screens).
class ScreenSelectionOverlayController final : public QObject {
    Q_OBJECT
public:
    std::function<void(ScreenRect rect, QScreen* screen)> onSelect;
    std::function<void()> onCancel;

    explicit ScreenSelectionOverlayController(QObject* parent = nullptr);
    ~ScreenSelectionOverlayController() override;

    // What each screen showed, by screen name, drawn under the selection of the next
    // presentation; its device pixel ratio says how many pixels make a point.
    void setBackdrops(std::map<QString, QImage> backdrops) { m_backdrops = std::move(backdrops); }

    void present();
    // Ends the presentation without a callback; nothing when it has already ended.
    void dismiss();
    // Ends the presentation and calls onCancel.
    void cancel();
    // A drag ended on the panel covering `screenFrame`.
    void finishSelection(ScreenPoint start, ScreenPoint end, ScreenRect screenFrame);

    bool isPresented() const { return !m_finished && !m_windows.empty(); }
    std::vector<SelectionOverlayWindow*> windows() const;
    // The panel that has the keyboard.
    SelectionOverlayWindow* keyWindow() const { return m_keyWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeWindows();
    void applyCrosshair();
    void installMonitor();
    void removeMonitor();
    void observeScreens();
    void stopObservingScreens();
    void scheduleCancel();
    void grabKeyboard(int attemptsLeft);

    std::vector<QPointer<SelectionOverlayWindow>> m_windows;
    QPointer<SelectionOverlayWindow> m_keyWindow;
    std::map<QString, QImage> m_backdrops;
    bool m_monitorInstalled { false };
    std::vector<QMetaObject::Connection> m_screenObservers;
    bool m_finished { false };
};

} // namespace wordloom
