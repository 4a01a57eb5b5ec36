// SPDX-License-Identifier: MIT
#include "capture/ui/CaptureStatusHUD.h"

#include "capture/HudPlacement.h"
#include "capture/ui/QtScreens.h"
#include "platform/DisplayCapabilities.h"
#include "widgets/Contrast.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace wordloom {

namespace {

// Shows one short message in a capsule-shaped window near a capture and takes it away again. A new
// message goes through present, which drops the old panel and its timer, finds a position in
// global coordinates and creates a fresh view there; only a lasting panel that is still up is
// reworded in place. The timer and m_lasting decide how a panel ends: showHUD starts the timer
// once present has returned, while showLasting leaves it stopped.
std::vector<HudScreen> hudScreens(std::size_t& mainIndex)
{
    std::vector<HudScreen> screens;
    auto const list = QGuiApplication::screens();
    mainIndex = 0;
    for (auto* screen : list) {
        // The size before the push is the index this screen is about to get.
        if (screen == QGuiApplication::primaryScreen())
            mainIndex = screens.size();
        screens.push_back({ globalFrame(screen), globalVisibleFrame(screen) });
    }
    return screens;
}

QPainterPath capsule(QRectF const& rect)
{
    QPainterPath path;
    // Half the height as radius turns both ends into semicircles: a rect 36 high gets a radius of
    // 18.
    double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

CaptureStatusHUDView::CaptureStatusHUDView(QString message, bool translucent)
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint)
    , m_message(std::move(message))
    , m_translucent(translucent)
{
    setObjectName(QStringLiteral("captureStatusHUD"));
    setAccessibleName(m_message);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(static_cast<int>(hudWidth), static_cast<int>(hudHeight));
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        setAttribute(Qt::WA_NoSystemBackground);
        // A mask cuts whole pixels only, so paintEvent fills the full rect in this case and leaves
        // the shape to the mask.
        setMask(QRegion(capsule(QRectF(rect())).toFillPolygon().toPolygon()));
    }
}

void CaptureStatusHUDView::setMessage(QString message)
{
    m_message = std::move(message);
    // The text is painted by hand and no child label exposes it, so the accessible name has to
    // follow each change.
    setAccessibleName(m_message);
    update();
}

void CaptureStatusHUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor base = palette().color(QPalette::Window);
    // A thin material: the window colour, lifted towards white or black, mostly opaque.
    QColor material = base.lightnessF() > 0.5 ? base.lighter(104) : base.darker(110);
    material.setAlphaF(m_translucent ? 0.9 : 1.0);
    QRectF area = QRectF(rect());
    if (m_translucent)
        area.adjust(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(capsule(area), material);
    // The windows of the desktop's own palette lie under it: the edge must stand out from their
    // background and their text areas, as a shape's outline needs.
    QColor edge = mixedColour(base, palette().color(QPalette::WindowText), 0.18);
    // The second call starts from the result of the first, so the text-area colour has the last
    // word on the edge.
    edge = withContrast(edge, base, edgeContrast);
    edge = withContrast(edge, palette().color(QPalette::Base), edgeContrast);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));

    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(withContrast(palette().color(QPalette::WindowText), material, textContrast));
    painter.drawText(area.adjusted(16, 10, -16, -10), Qt::AlignCenter, m_message);
}

CaptureStatusHUD::CaptureStatusHUD(DisplayCapabilities const& display, QObject* parent)
    : QObject(parent)
    , m_display(display)
{
    m_pendingDismissal.setSingleShot(true);
    m_pendingDismissal.setInterval(displayTime);
    connect(&m_pendingDismissal, &QTimer::timeout, this, &CaptureStatusHUD::dismiss);
}

CaptureStatusHUD::~CaptureStatusHUD()
{
    // The panel is a window without a parent, so the QObject tree does not delete it.
    delete m_panel;
}

void CaptureStatusHUD::dismiss()
{
    m_pendingDismissal.stop();
    m_lasting = false;
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    // Deletion waits for the event loop, and until then the QPointer would still name the hidden
    // panel; currentPanel must not report it.
    m_panel = nullptr;
}

void CaptureStatusHUD::showHUD(QString const& message, std::optional<ScreenPoint> near)
{
    present(message, near);
    m_pendingDismissal.start();
}

void CaptureStatusHUD::showLasting(QString const& message, std::optional<ScreenPoint> near)
{
    // Only the words change here: the panel keeps its place and `near` is ignored.
    if (m_panel && m_lasting) {
        m_panel->setMessage(message);
        return;
    }
    present(message, near);
    // Set after present, whose call to dismiss clears the flag.
    m_lasting = true;
}

void CaptureStatusHUD::present(QString const& message, std::optional<ScreenPoint> near)
{
    // Stopping the old timer first: it must never close the newer message.
    dismiss();
    std::size_t mainIndex = 0;
    auto screens = hudScreens(mainIndex);
    ScreenPoint origin = hudOrigin(near, screens, mainIndex);
    // hudOrigin works in the capture's global coordinates, but a widget is moved in the toolkit's.
    QRectF frame = toolkitRect({ origin.x, origin.y, hudWidth, hudHeight });

    m_panel = new CaptureStatusHUDView(message, m_display.hasCompositor());
    m_panel->move(frame.topLeft().toPoint());
    m_panel->show();
    m_panel->raise();
}

} // namespace wordloom
