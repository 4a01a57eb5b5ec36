// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FocusedSelection.h"

namespace wordloom {

// A selection set directly by the test; nothing stands for a selection of another program.
class MemoryFocusedSelection final : public FocusedSelection {
public:
    std::optional<std::u16string> selectedText() override { return m_text; }
    void setSelectedText(std::optional<std::u16string> text) { m_text = std::move(text); }
    bool focusIsOnATerminal() override { return m_terminal; }
    // As a field that only copies on the cut keystroke, when `keeps`.
    bool stillSelected(std::u16string const& text) override { return m_keepsSelection && m_text == text; }
    void setKeepsSelection(bool keeps) { m_keepsSelection = keeps; }
    void setFocusOnATerminal(bool terminal) { m_terminal = terminal; }

private:
    std::optional<std::u16string> m_text;
    bool m_terminal { false };
    bool m_keepsSelection { false };
};

} // namespace wordloom
