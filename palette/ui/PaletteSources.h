// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

#include <optional>
#include <string>

class QWidget;

namespace wordloom {

class ClipboardManager;

// Where the palette's text comes from.
class TextSourceProviding {
public:
    virtual ~TextSourceProviding() = default;
    virtual std::optional<std::u16string> currentText() = 0;
};

// Where the palette's panel goes.
class PaletteAnchorProviding {
public:
    virtual ~PaletteAnchorProviding() = default;
    // Moves and sizes the panel.
    virtual void placePanel(QWidget& panel, QSize size) = 0;
};

// The clipboard's text read strictly (plain text or RTF, blank counting as none), else
// leniently (HTML too).
class ClipboardTextSource final : public TextSourceProviding {
public:
    explicit ClipboardTextSource(ClipboardManager& clipboard)
        : m_clipboard(clipboard)
    {
    }
    std::optional<std::u16string> currentText() override;

private:
    ClipboardManager& m_clipboard;
};

// Next to the mouse pointer, inside the available area of the screen under it.
class MousePaletteAnchor final : public PaletteAnchorProviding {
public:
    void placePanel(QWidget& panel, QSize size) override;
};

} // namespace wordloom
