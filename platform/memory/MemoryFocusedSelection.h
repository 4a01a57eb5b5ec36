// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FocusedSelection.h"

namespace wordloom {

// A selection set directly by the test; nothing stands for a selection of another program.
class MemoryFocusedSelection final : public FocusedSelection {
public:
    std::optional<std::u16string> selectedText() override { return m_text; }
    void setSelectedText(std::optional<std::u16string> text) { m_text = std::move(text); }

private:
    std::optional<std::u16string> m_text;
};

} // namespace wordloom
