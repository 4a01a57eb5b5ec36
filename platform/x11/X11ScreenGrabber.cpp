// SPDX-License-Identifier: MIT
#include "platform/x11/X11ScreenGrabber.h"

#include "platform/QtPixelImage.h"
#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace wordloom {

namespace {

// The window, or the frame a window manager put around it, is still drawn on a screen.
bool isOnScreen(xcb_connection_t* connection, xcb_window_t window)
{
    // Climbs from the window towards the root. With the client unmapped but its frame still
    // mapped, depth 0 is not viewable and depth 1 returns true. The bound of 8 limits the round
    // trips, two per level.
    for (int depth = 0; depth < 8 && window != XCB_NONE; ++depth) {
        xcb::Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        // No reply means the window is already destroyed, so it counts as gone.
        if (!attributes)
            return false;
        if (attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return true;
        xcb::Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        // Stops below the root, which is itself viewable and would make any window seem on screen.
        if (!tree || tree->parent == tree->root)
            return false;
        window = tree->parent;
    }
    return false;
}

bool anyOfOursOnScreen(xcb_connection_t* connection)
{
    for (auto* window : QGuiApplication::allWindows()) {
        // The handle is tested before winId(), which would otherwise create a native window for
        // one that never had any.
        if (window->parent() || !window->handle() || window->isVisible())
            continue;
        if (isOnScreen(connection, static_cast<xcb_window_t>(window->winId())))
            return true;
    }
    return false;
}

// Our windows that are still meant to be showing are not waited for: the caller decided.
void waitUntilOursHaveLeft(xcb_connection_t* connection, bool windowsJustLeft)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + X11ScreenGrabber::leaveTimeout;
    bool waited = false;
    // Asks the server each round, so progress needs no Qt events while this thread sleeps; at the
    // deadline the grab goes ahead regardless.
    while (anyOfOursOnScreen(connection) && Clock::now() < deadline) {
        waited = true;
        QThread::msleep(5);
    }
    // Windows that left before the first check cause no waiting, yet what lay beneath them may
    // still need repainting; hence the caller's flag.
    if (waited || windowsJustLeft)
        QThread::msleep(static_cast<unsigned long>(X11ScreenGrabber::repaintTime.count()));
}

} // namespace

bool X11ScreenGrabber::canGrabScreens()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && xcb::qtConnection() != nullptr;
}

std::vector<ScreenSnapshot> X11ScreenGrabber::grabAllScreens(bool windowsJustLeft)
{
    std::vector<ScreenSnapshot> snapshots;
    auto* connection = xcb::qtConnection();
    if (!connection)
        return snapshots;
    // Must come before the first grab; one wait serves all screens.
    waitUntilOursHaveLeft(connection, windowsJustLeft);
    for (auto* screen : QGuiApplication::screens()) {
        ScreenSnapshot snapshot;
        snapshot.screenName = screen->name().toStdString();
        snapshot.devicePixelRatio = screen->devicePixelRatio();
        // Window 0 stands for the whole screen.
        snapshot.image = pixelImage(screen->grabWindow(0).toImage());
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

} // namespace wordloom
