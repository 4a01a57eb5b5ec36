// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SettingsPanes.h"

#include <vector>

namespace wordloom {

// Remembers the panes asked for, in order; answers as it was told.
class MemorySettingsPaneOpener final : public SettingsPaneOpener {
public:
    bool openSettingsPane(SettingsPane pane) override
    {
        m_opened.push_back(pane);
        return m_answer;
    }

    std::vector<SettingsPane> const& opened() const { return m_opened; }
    void setAnswer(bool started) { m_answer = started; }

private:
    std::vector<SettingsPane> m_opened;
    bool m_answer { true };
};

} // namespace wordloom
