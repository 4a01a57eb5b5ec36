// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QKeyEvent;
class QPaintEvent;
class QAbstractButton;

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
// transform. It keeps no state; everything it is told goes out through the callbacks. Tab
// moves between its buttons and Space or Return presses the one with the focus, so a palette
// opened from the keyboard is used from the keyboard; a click does not move the focus.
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addHeader();
    void addExplanation(bool hasText);
    void addModeButton(TextTransformKind kind, bool enabled);
    void focusFirstEnabledButton();

    Callbacks m_callbacks;
    SymbolIcons m_symbols;
    bool m_translucentCorners { false };
};

} // namespace wordloom
