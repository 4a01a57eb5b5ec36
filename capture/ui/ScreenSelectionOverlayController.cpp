// SPDX-License-Identifier: MIT
#include "capture/ui/ScreenSelectionOverlayController.h"

#include "capture/ui/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace wordloom {

namespace {

// Covers each screen with a window showing a frozen picture, lets the user drag a rectangle and
// reports the outcome through onSelect or onCancel. The windows record the drag in global
// coordinates and pass its two ends to finishSelection; Escape, caught by an application-wide
// event filter, and changes of the screens lead to cancel. Both ways go through dismiss, where
// m_finished keeps a presentation from ending twice. setBackdrops has to come before present,
// which uses the pictures up.
constexpr int keyboardGrabAttempts = 25;
constexpr int keyboardGrabRetryMs = 20;

ScreenPoint eventPoint(QMouseEvent const* event)
{
    return globalPoint(event->globalPosition());
}

} // namespace

SelectionOverlayWindow::SelectionOverlayWindow(
    ScreenSelectionOverlayController* controller, QScreen* screen, QImage backdrop)
    // Bypassing the window manager keeps the panel above panels and full-screen windows and
    // out of task lists; the window manager has no say in where it goes.
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::NoDropShadowWindowHint)
    , m_controller(controller)
    , m_screen(screen)
    , m_screenFrame(globalFrame(screen))
    , m_backdrop(std::move(backdrop))
{
    setObjectName(QStringLiteral("selectionOverlay"));
    setAccessibleName(QStringLiteral("Capture Text from Screen"));
    // paintEvent must cover the whole rect, with the picture or a plain fill, because Qt no longer
    // clears the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window deletes itself when closed, so the controller keeps only QPointers to it and
    // never deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screen->geometry());
    // Created now, so that the window belongs to its screen before it is shown.
    winId();
    if (auto* handle = windowHandle())
        handle->setScreen(screen);
}

std::optional<ScreenRect> SelectionOverlayWindow::selection() const
{
    // Both points are set from the press to the release; outside a drag there is nothing to draw.
    // The rectangle is clipped to this screen, so a drag from x 100 to 2100 on a screen spanning 0
    // to 1920 ends at 1920.
    if (!m_dragStart || !m_dragCurrent)
        return std::nullopt;
    ScreenRect sel = intersection(spannedRect(*m_dragStart, *m_dragCurrent), m_screenFrame);
    if (sel.isEmpty())
        return std::nullopt;
    return sel;
}

void SelectionOverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawImage(rect(), m_backdrop);
    else
        painter.fillRect(rect(), palette().color(QPalette::Window));

    auto sel = selection();
    if (!sel)
        return;
    // The selection is global while the painter counts from the window's corner: in a window at x
    // 1920, toolkit x 2000 becomes 80.
    QRectF local = toolkitRect(*sel).translated(-QPointF(geometry().topLeft()));
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.16);
    painter.fillRect(local, accent);
    painter.setBrush(Qt::NoBrush);
    // A dark line with a white one just inside it, so that one of the two stands out on a light or
    // a dark picture.
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.85 * 255)), 2.0));
    painter.drawRect(local.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRect(local.adjusted(1.5, 1.5, -1.5, -1.5));
}

void SelectionOverlayWindow::mousePressEvent(QMouseEvent* event)
{
    setCursor(Qt::CrossCursor);
    if (event->button() != Qt::LeftButton)
        return;
    m_dragStart = eventPoint(event);
    m_dragCurrent = m_dragStart;
    update();
}

void SelectionOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(Qt::CrossCursor);
    // Mouse tracking also delivers moves without a button pressed; those must not start a
    // selection.
    if (!m_dragStart)
        return;
    m_dragCurrent = eventPoint(event);
    update();
}

void SelectionOverlayWindow::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::CrossCursor);
    if (!m_dragStart || event->button() != Qt::LeftButton)
        return;
    // The ends are copied and the drag state cleared first, because finishSelection closes this
    // window and runs the owner's callback.
    ScreenPoint start = *m_dragStart;
    ScreenPoint end = eventPoint(event);
    m_dragStart.reset();
    m_dragCurrent.reset();
    update();
    if (m_controller)
        m_controller->finishSelection(start, end, m_screenFrame);
}

void SelectionOverlayWindow::enterEvent(QEnterEvent*)
{
    setCursor(Qt::CrossCursor);
}

ScreenSelectionOverlayController::ScreenSelectionOverlayController(QObject* parent)
    : QObject(parent)
{
}

ScreenSelectionOverlayController::~ScreenSelectionOverlayController()
{
    removeMonitor();
    stopObservingScreens();
    closeWindows();
}

std::vector<SelectionOverlayWindow*> ScreenSelectionOverlayController::windows() const
{
    std::vector<SelectionOverlayWindow*> list;
    for (auto const& window : m_windows) {
        if (window)
            list.push_back(window);
    }
    return list;
}

void ScreenSelectionOverlayController::present()
{
    // A presentation still up is replaced without a callback; clearing m_finished then lets the
    // new one end in its turn.
    closeWindows();
    m_finished = false;
    // The windows hold the pictures from now on and free them as they close: a frozen screen
    // is tens of megabytes that must not outlive the capture.
    auto backdrops = std::exchange(m_backdrops, {});
    std::vector<SelectionOverlayWindow*> created;
    for (auto* screen : QGuiApplication::screens()) {
        QImage backdrop;
        // A screen without a picture gets a null image, and its window paints the plain window
        // colour.
        if (auto found = backdrops.find(screen->name()); found != backdrops.end())
            backdrop = std::move(found->second);
        auto* window = new SelectionOverlayWindow(this, screen, backdrop);
        window->show();
        window->raise();
        m_windows.emplace_back(window);
        created.push_back(window);
    }
    // The panel under the pointer takes the keyboard, so Escape works whatever had the focus.
    ScreenPoint pointer = globalPoint(QCursor::pos());
    m_keyWindow = nullptr;
    for (auto* window : created) {
        if (containsMouse(window->screenFrame(), pointer)) {
            m_keyWindow = window;
            break;
        }
    }
    // With the pointer on none of the frames the first window takes the keyboard, since some
    // window has to receive Escape.
    if (!m_keyWindow && !created.empty())
        m_keyWindow = created.front();
    if (m_keyWindow) {
        m_keyWindow->raise();
        m_keyWindow->activateWindow();
        grabKeyboard(keyboardGrabAttempts);
    }
    applyCrosshair();
    removeMonitor();
    installMonitor();
    observeScreens();
    // The cursor is set once more from the event loop, after events already queued by showing and
    // activating the windows have had their turn.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->applyCrosshair();
    });
}

// A window that is not on the screen yet cannot take the keyboard: try again shortly.
void ScreenSelectionOverlayController::grabKeyboard(int attemptsLeft)
{
    if (m_finished || !m_keyWindow)
        return;
    auto* handle = m_keyWindow->windowHandle();
    if (handle && handle->isExposed() && handle->setKeyboardGrabEnabled(true)) {
        m_keyWindow->activateWindow();
        m_keyWindow->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first try comes at once and 24 more follow 20 ms apart, so the attempts end after about
    // 480 ms; the mouse works without the grab.
    if (attemptsLeft <= 1)
        return;
    QTimer::singleShot(keyboardGrabRetryMs, this, [self = QPointer(this), attemptsLeft] {
        if (self)
            self->grabKeyboard(attemptsLeft - 1);
    });
}

void ScreenSelectionOverlayController::applyCrosshair()
{
    for (auto const& window : m_windows) {
        if (window)
            window->setCursor(Qt::CrossCursor);
    }
}

void ScreenSelectionOverlayController::installMonitor()
{
    // Installed on the application, the filter sees key events for whichever of our widgets has
    // the focus.
    qApp->installEventFilter(this);
    m_monitorInstalled = true;
}

void ScreenSelectionOverlayController::removeMonitor()
{
    if (!m_monitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_monitorInstalled = false;
}

void ScreenSelectionOverlayController::observeScreens()
{
    // Old connections go first: a present that replaces a running presentation would otherwise
    // connect each signal twice.
    stopObservingScreens();
    auto changed = [this] { scheduleCancel(); };
    m_screenObservers.push_back(connect(qApp, &QGuiApplication::screenAdded, this, changed));
    m_screenObservers.push_back(connect(qApp, &QGuiApplication::screenRemoved, this, changed));
    m_screenObservers.push_back(connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed));
    // A screen that arrives later needs no connections of its own, since screenAdded already
    // cancels.
    for (auto* screen : QGuiApplication::screens()) {
        m_screenObservers.push_back(connect(screen, &QScreen::geometryChanged, this, changed));
        m_screenObservers.push_back(connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed));
    }
}

void ScreenSelectionOverlayController::stopObservingScreens()
{
    for (auto const& connection : m_screenObservers)
        disconnect(connection);
    m_screenObservers.clear();
}

void ScreenSelectionOverlayController::scheduleCancel()
{
    // Cancelling closes the windows and removes the event filter, so it waits until the event or
    // screen signal being handled has returned. Several requests may queue up; after the first,
    // m_finished makes the others do nothing.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->cancel();
    });
}

bool ScreenSelectionOverlayController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            scheduleCancel();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        // The release of the Escape that ended the overlay belongs to it as well.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // The event is not consumed: the window below still gets it for the drag.
        applyCrosshair();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ScreenSelectionOverlayController::dismiss()
{
    if (m_finished)
        return;
    // Set before the teardown, so a call that comes back in while the windows close returns at
    // once.
    m_finished = true;
    removeMonitor();
    stopObservingScreens();
    closeWindows();
    m_backdrops.clear();
}

void ScreenSelectionOverlayController::cancel()
{
    if (m_finished)
        return;
    // The callback runs last and meets a finished overlay, so it may present again.
    dismiss();
    if (onCancel)
        onCancel();
}

void ScreenSelectionOverlayController::closeWindows()
{
    for (auto const& window : m_windows) {
        if (!window)
            continue;
        // The grab is released while the window still has its handle; otherwise the keyboard could
        // stay tied to a window that is going away.
        if (auto* handle = window->windowHandle())
            handle->setKeyboardGrabEnabled(false);
        window->hide();
        window->close();
    }
    m_windows.clear();
    m_keyWindow = nullptr;
}

void ScreenSelectionOverlayController::finishSelection(
    ScreenPoint start, ScreenPoint end, ScreenRect screenFrame)
{
    if (m_finished)
        return;
    // The window's frame identifies its screen. If no screen has that frame any more, the one
    // under the start of the drag is used, and without that the presentation is cancelled.
    QScreen* screen = nullptr;
    for (auto* candidate : QGuiApplication::screens()) {
        if (globalFrame(candidate) == screenFrame) {
            screen = candidate;
            break;
        }
    }
    if (!screen) {
        for (auto* candidate : QGuiApplication::screens()) {
            if (containsMouse(globalFrame(candidate), start)) {
                screen = candidate;
                break;
            }
        }
    }
    if (!screen) {
        cancel();
        return;
    }
    ScreenRect rect = intersection(spannedRect(start, end), globalFrame(screen));
    // A plain click or a thin drag counts as a cancel: from (100, 100) to (105, 300) is only 5
    // wide.
    if (!isSelectableSize(rect)) {
        cancel();
        return;
    }
    // The overlay is gone before onSelect runs. The screen pointer comes from the application's
    // list, so closing the windows does not affect it.
    dismiss();
    if (onSelect)
        onSelect(rect, screen);
}

} // namespace wordloom
