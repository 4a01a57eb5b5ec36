// SPDX-License-Identifier: MIT
#include "platform/portal/PortalScreenGrabber.h"

#include "platform/QtPixelImage.h"
#include "platform/portal/PortalRequest.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace wordloom {

namespace {

// What the windows beneath ours are given to repaint before the picture is taken.
constexpr unsigned long repaintMs = 150;

// A null rectangle adds nothing to a union, so the first screen sets the bounds. No screens give a
// width of 0, which the caller tests before dividing.
QRect boundsOf(std::vector<DesktopScreen> const& screens)
{
    QRect bounds;
    for (auto const& screen : screens)
        bounds = bounds.united(screen.geometry);
    return bounds;
}

} // namespace

std::vector<ScreenSnapshot> splitDesktopPicture(
    QImage const& desktop, std::vector<DesktopScreen> const& screens)
{
    std::vector<ScreenSnapshot> snapshots;
    QRect bounds = boundsOf(screens);
    // One scale serves both axes and all screens: a picture 600 pixels wide over bounds 300 wide
    // gives 2.
    double scale = bounds.width() > 0 ? static_cast<double>(desktop.width()) / bounds.width() : 1;
    for (auto const& screen : screens) {
        ScreenSnapshot snapshot { screen.name, scale, {} };
        // Positions are taken from the bounds' corner, not from the origin, as screens may have
        // negative coordinates. With bounds starting at x -200 and scale 1, a screen at x 0 is cut
        // out from pixel 200.
        QRect part(static_cast<int>(std::lround((screen.geometry.x() - bounds.x()) * scale)),
            static_cast<int>(std::lround((screen.geometry.y() - bounds.y()) * scale)),
            static_cast<int>(std::lround(screen.geometry.width() * scale)),
            static_cast<int>(std::lround(screen.geometry.height() * scale)));
        if (!desktop.isNull() && desktop.rect().contains(part))
            snapshot.image = pixelImage(desktop.copy(part));
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

bool PortalScreenGrabber::canGrabScreens()
{
    // The answer is asked for once and kept for the life of the object, a negative one too.
    if (!m_portalPresent)
        m_portalPresent = portalVersion(QStringLiteral("org.freedesktop.portal.Screenshot")) > 0;
    return *m_portalPresent;
}

std::vector<ScreenSnapshot> PortalScreenGrabber::grabAllScreens(bool windowsJustLeft)
{
    // Cleared first, so lastGrabRefused speaks of this grab and not of an earlier one.
    m_refused = false;
    if (windowsJustLeft)
        QThread::msleep(repaintMs);
    std::vector<DesktopScreen> screens;
    for (auto* screen : QGuiApplication::screens())
        screens.push_back({ screen->name().toStdString(), screen->geometry() });

    auto answer = callPortal(QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"), { QString() },
        { { QStringLiteral("interactive"), false }, { QStringLiteral("modal"), false } }, answerTimeout);
    if (answer.response != PortalAnswer::Response::success) {
        m_refused = answer.response == PortalAnswer::Response::refused;
        // A null picture still gives one snapshot per screen, each with its name and no image, so
        // the list has the same length as after a successful grab.
        return splitDesktopPicture({}, screens);
    }
    QString file = QUrl(answer.results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // The constructor decodes the whole file into memory, which is why the file can be removed
    // before the picture is split.
    QImage desktop(file);
    // The portal leaves its picture in a file; captures are never kept.
    if (!file.isEmpty())
        QFile::remove(file);
    return splitDesktopPicture(desktop, screens);
}

} // namespace wordloom
