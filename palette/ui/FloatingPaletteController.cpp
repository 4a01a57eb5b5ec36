// SPDX-License-Identifier: MIT
#include "palette/ui/FloatingPaletteController.h"

#include "clipboard/ClipboardRewrite.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "engine/CharacterClasses.h"
#include "palette/ui/PaletteSources.h"
#include "platform/WindowActivation.h"
#include "settings/ProtectedTermsStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

namespace wordloom {

namespace {

bool hasUsableText(std::optional<std::u16string> const& text)
{
    return text && !trimmed(*text).empty();
}

QRegion roundedRegion(QSize size, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

FloatingPaletteController::FloatingPaletteController(FloatingPaletteServices services,
    std::unique_ptr<TextSourceProviding> textSource, std::unique_ptr<PaletteAnchorProviding> anchor,
    QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_textSource(
          textSource ? std::move(textSource) : std::make_unique<ClipboardTextSource>(m_services.rewrite))
    , m_anchorProvider(anchor ? std::move(anchor) : sessionPaletteAnchor())
{
}

FloatingPaletteController::~FloatingPaletteController()
{
    removeMonitor();
    delete m_panel.data();
}

void FloatingPaletteController::showPalette(std::uint32_t userTime)
{
    m_services.monitor.refresh();
    auto const request = ++m_showRequest;
    m_textSource->whenCurrentText([self = QPointer(this), request, userTime](TextSourceProviding::Text text) {
        auto* controller = self.data();
        if (controller && request == controller->m_showRequest)
            controller->presentPalette(hasUsableText(text), userTime);
    });
}

void FloatingPaletteController::presentPalette(bool hasText, std::uint32_t userTime)
{
    int const height = hasText ? heightWithText : heightWithoutText;

    QPointer<QWidget> previous = m_panel;
    // A palette that replaces another returns the focus to where the first one took it from.
    auto const active = m_services.windows.activeWindow();
    if (!previous || active != previous->winId())
        m_previousFocus = active;

    auto* panel = buildPanel(hasText);
    m_anchorProvider->placePanel(*panel, QSize(FloatingPaletteView::width, height));
    m_services.windows.keepOutOfTaskbar(panel->winId());
    panel->show();
    panel->raise();
    panel->activateWindow();
    m_services.windows.activate(panel->winId(), userTime);

    m_panel = panel;
    if (previous) {
        previous->close();
        previous->deleteLater();
    }
    removeMonitor();
    installMonitor();
}

QWidget* FloatingPaletteController::buildPanel(bool hasText)
{
    QPointer<FloatingPaletteController> self(this);
    FloatingPaletteView::Callbacks callbacks {
        .onTransform =
            [self](TextTransformKind kind) {
                // After the click has been handled: the transform closes the panel it came from.
                QTimer::singleShot(0, self, [self, kind] {
                    if (self)
                        self->applyTransform(kind);
                });
            },
        .onDismiss =
            [self] {
                if (self)
                    self->closePalette();
            },
        .onServicesHelp = m_services.showServicesHelp,
    };
    std::vector const modes { TextTransformKind::smartCase, TextTransformKind::titleCase,
        TextTransformKind::uppercase, TextTransformKind::lowercase };

    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel->setObjectName(QStringLiteral("floatingPalette"));
    panel->setWindowTitle(QStringLiteral("Wordloom"));
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* view = new FloatingPaletteView(hasText, std::move(callbacks), modes, m_services.symbols, panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    int const height = hasText ? heightWithText : heightWithoutText;
    panel->setFixedSize(FloatingPaletteView::width, height);
    // Without a compositor a transparent pixel shows black, so the corners are cut off instead.
    bool const compositing = m_services.windows.isCompositing();
    view->setTranslucentCorners(compositing);
    if (compositing)
        panel->setAttribute(Qt::WA_TranslucentBackground);
    else
        panel->setMask(roundedRegion(panel->size(), FloatingPaletteView::cornerRadius));
    return panel;
}

void FloatingPaletteController::closePalette()
{
    close(FocusAfterClosing::giveBack);
}

void FloatingPaletteController::close(FocusAfterClosing focus)
{
    ++m_showRequest; // a palette still waiting for the clipboard stays closed too
    removeMonitor();
    if (!m_panel)
        return;
    // Only while the palette still holds the focus: once the user has moved on, it stays where
    // they put it.
    bool const hadFocus = m_services.windows.activeWindow() == m_panel->winId();
    auto* panel = m_panel.data();
    m_panel = nullptr;
    panel->close();
    panel->deleteLater();
    if (focus == FocusAfterClosing::giveBack && hadFocus && m_previousFocus != 0)
        m_services.windows.giveFocusBack(m_previousFocus);
    m_previousFocus = 0;
}

void FloatingPaletteController::applyTransform(TextTransformKind kind)
{
    auto terms = m_termsStore ? m_termsStore->terms() : ProtectedTermsStore(m_services.defaults).terms();
    // A strict read: an HTML-only clipboard, which Restore could not bring back as it was, is
    // left alone and the palette stays open.
    m_services.rewrite.transform(
        kind, std::move(terms), [self = QPointer(this)](ClipboardRewrite::Outcome outcome) {
            if (self && outcome.status == ClipboardRewrite::Status::written)
                self->closePalette();
        });
}

void FloatingPaletteController::installMonitor()
{
    qApp->installEventFilter(this);
    m_localMonitor = true;
}

void FloatingPaletteController::removeMonitor()
{
    if (!m_localMonitor)
        return;
    qApp->removeEventFilter(this);
    m_localMonitor = false;
}

bool FloatingPaletteController::eventFilter(QObject* watched, QEvent* event)
{
    auto const* panel = m_panel.data();
    if (!panel)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closePalette();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto const* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // Is the click within the palette's content? The same press reaches each widget it passes
    // through, so it is measured against the panel in global coordinates.
    auto const inPanel = panel->rect().contains(panel->mapFromGlobal(press->globalPosition().toPoint()));
    if (widget->window() == panel && inPanel)
        return false;
    // The click goes on to the window it was meant for, which now has the focus.
    close(FocusAfterClosing::leave);
    return false;
}

} // namespace wordloom
