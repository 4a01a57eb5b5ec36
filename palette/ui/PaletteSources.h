// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace wordloom {

class ClipboardRewrite;

// Where the palette's text comes from.
class TextSourceProviding {
public:
    using Text = std::optional<std::u16string>;
    virtual ~TextSourceProviding() = default;
    virtual Text currentText() = 0;
    // Hands `then` the current text once it can be had without waiting on another program.
    virtual void whenCurrentText(std::function<void(Text)> then) { then(currentText()); }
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
    explicit ClipboardTextSource(ClipboardRewrite& rewrite)
        : m_rewrite(rewrite)
    {
    }
    Text currentText() override;
    void whenCurrentText(std::function<void(Text)> then) override;

private:
    ClipboardRewrite& m_rewrite;
};

// Next to the mouse pointer, inside the available area of the screen under it.
class MousePaletteAnchor final : public PaletteAnchorProviding {
public:
    void placePanel(QWidget& panel, QSize size) override;
};

// In the middle of the primary screen's available area: in a Wayland session XWayland sees
// the pointer only over its own windows, and otherwise reports where it last saw it, and the
// screen of another program's window cannot be asked for either.
class ScreenCentrePaletteAnchor final : public PaletteAnchorProviding {
public:
    void placePanel(QWidget& panel, QSize size) override;
};

// The anchor that fits this session: the pointer's where it can be read.
std::unique_ptr<PaletteAnchorProviding> sessionPaletteAnchor();

} // namespace wordloom
