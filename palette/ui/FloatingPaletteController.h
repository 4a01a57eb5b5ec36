// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"
#include "palette/ui/FloatingPaletteView.h"
#include "palette/ui/PaletteSources.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace wordloom {

class ClipboardMonitor;
class ClipboardRewrite;
class ProtectedTermsStore;
class UserDefaults;
class WindowActivation;

// What the palette works on; all of it outlives the controller.
struct FloatingPaletteServices {
    ClipboardRewrite& rewrite;
    ClipboardMonitor& monitor;
    // Where a short-lived terms store reads from when none was handed over.
    UserDefaults& defaults;
    WindowActivation& windows;
    FloatingPaletteView::SymbolIcons symbols;
    std::function<void()> showServicesHelp;
};

// The small panel next to the pointer that converts the clipboard with one click. One at a
// time; it closes on Escape, a click elsewhere in the program, its close button and a
// transform. It takes the keyboard focus so that Escape reaches it, and gives the focus back
// to the window that had it when it closes.
class FloatingPaletteController final : public QObject {
    Q_OBJECT
public:
    static constexpr int heightWithText = 220;
    static constexpr int heightWithoutText = 250;

    // Without a text source or anchor, the clipboard and the mouse pointer.
    explicit FloatingPaletteController(FloatingPaletteServices services,
        std::unique_ptr<TextSourceProviding> textSource = nullptr,
        std::unique_ptr<PaletteAnchorProviding> anchor = nullptr, QObject* parent = nullptr);
    ~FloatingPaletteController() override;

    void setTermsStore(ProtectedTermsStore* store) { m_termsStore = store; }
    ProtectedTermsStore* termsStore() const { return m_termsStore; }

    // Builds and shows a new palette, replacing an open one, once the clipboard could be read
    // without waiting on another program. `userTime` is the X time of the key press or click
    // that asked for it (0: now).
    void showPalette(std::uint32_t userTime = 0);
    void closePalette();
    void applyTransform(TextTransformKind kind);

    // The open panel, or null.
    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class FocusAfterClosing { giveBack, leave };

    void presentPalette(bool hasText, std::uint32_t userTime);
    QWidget* buildPanel(bool hasText);
    void close(FocusAfterClosing focus);
    void installMonitor();
    void removeMonitor();

    FloatingPaletteServices m_services;
    std::unique_ptr<TextSourceProviding> m_textSource;
    std::unique_ptr<PaletteAnchorProviding> m_anchorProvider;
    ProtectedTermsStore* m_termsStore { nullptr };

    QPointer<QWidget> m_panel;
    // Counts the palettes asked for: only the newest one still waiting for the clipboard opens.
    std::uint64_t m_showRequest { 0 };
    bool m_localMonitor { false };
    // The window that had the focus before the palette took it.
    std::uint64_t m_previousFocus { 0 };
};

} // namespace wordloom
