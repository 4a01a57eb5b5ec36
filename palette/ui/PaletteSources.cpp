// SPDX-License-Identifier: MIT
#include "palette/ui/PaletteSources.h"

#include "clipboard/ClipboardRewrite.h"
#include "palette/PalettePlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace wordloom {

namespace {

// Supplies the palette with the text to convert and a place for its panel. The immediate and the
// deferred clipboard read share one rule, strict first and lenient only when that yields nothing.
// The panel goes either near the pointer, where Qt's screens are converted for the placement code
// and its answer is rounded back to pixels, or to the middle of the primary screen.
// sessionPaletteAnchor chooses between the two.
placement::Rect toPlacement(QRect const& rect)
{
    return { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
}

} // namespace

namespace {

TextSourceProviding::Text strictElseLenient(ClipboardManager& clipboard)
{
    if (auto text = clipboard.readText(ReadMode::strict))
        return text;
    return clipboard.readText(ReadMode::lenient);
}

} // namespace

TextSourceProviding::Text ClipboardTextSource::currentText()
{
    return strictElseLenient(m_rewrite.clipboard());
}

void ClipboardTextSource::whenCurrentText(std::function<void(Text)> then)
{
    m_rewrite.read(strictElseLenient, std::move(then));
}

void MousePaletteAnchor::placePanel(QWidget& panel, QSize size)
{
    auto const pointer = QCursor::pos();
    std::vector<placement::Screen> screens;
    std::optional<std::size_t> main;
    auto const all = QGuiApplication::screens();
    for (auto* screen : all) {
        // Taken before the push, the size is the index this screen is about to get: 1 for the
        // second one. It stays empty when there is no primary screen.
        if (screen == QGuiApplication::primaryScreen())
            main = screens.size();
        screens.push_back({ toPlacement(screen->geometry()), toPlacement(screen->availableGeometry()) });
    }
    auto const frame = placement::placePaletteOnDesktop(
        { double(pointer.x()), double(pointer.y()) }, screens, main, size.width(), size.height());
    panel.setGeometry(QRect(QPoint(qRound(frame.x), qRound(frame.y)), size));
}

void ScreenCentrePaletteAnchor::placePanel(QWidget& panel, QSize size)
{
    auto* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(area.center());
    panel.setGeometry(frame);
}

std::unique_ptr<PaletteAnchorProviding> sessionPaletteAnchor()
{
    // The xcb platform together with a set WAYLAND_DISPLAY means an X11 client inside a Wayland
    // session.
    bool xwayland
        = QGuiApplication::platformName() == u"xcb" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (xwayland)
        return std::make_unique<ScreenCentrePaletteAnchor>();
    return std::make_unique<MousePaletteAnchor>();
}

} // namespace wordloom
