// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QPaintEvent;

namespace wordloom {

// The look of one transform in the palette.
struct PaletteMode {
    TextTransformKind kind;
    QString title;
    QString symbol;
    QString help;
};
PaletteMode paletteMode(TextTransformKind kind);

// The palette's card: a title with a close button, one line of explanation and a button per
// transform. It keeps no state; everything it is told goes out through the callbacks. No
// control takes the keyboard focus, so clicking one leaves the focus where the palette has it.
class FloatingPaletteView final : public QWidget {
    Q_OBJECT
public:
    using SymbolIcons = std::function<QIcon(QString const& name)>;

    struct Callbacks {
        std::function<void(TextTransformKind)> onTransform;
        std::function<void()> onDismiss;
        std::function<void()> onServicesHelp;
    };

    static constexpr int width = 280;
    static constexpr int cornerRadius = 12;

    FloatingPaletteView(bool hasText, Callbacks callbacks, std::vector<TextTransformKind> modes,
        SymbolIcons symbols, QWidget* parent = nullptr);

    // Paint the card's corners transparent (a compositor shows what lies behind) or leave them
    // to a window mask (no compositor: a translucent pixel would paint black).
    void setTranslucentCorners(bool translucent) { m_translucentCorners = translucent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addHeader();
    void addExplanation(bool hasText);
    void addModeButton(TextTransformKind kind, bool enabled);

    Callbacks m_callbacks;
    SymbolIcons m_symbols;
    bool m_translucentCorners { false };
};

} // namespace wordloom
