// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SettingsPanes.h"

#include <string>
#include <utility>
#include <vector>

namespace wordloom {

// Remembers the panes asked for, in order; answers as it was told.
class MemorySettingsPaneOpener final : public SettingsPaneOpener {
public:
    bool openSettingsPane(SettingsPane pane) override
    {
        // Recorded before answering, so a request told to fail is still listed, and repeated
        // requests each appear.
        m_opened.push_back(pane);
        return m_answer;
    }

    // The pane is ignored: one setting answers for all of them, as with the location below.
    bool hasSettingsPane(SettingsPane) const override { return m_hasPanes; }
    std::u16string settingsPaneLocation(SettingsPane) const override { return m_location; }

    std::vector<SettingsPane> const& opened() const { return m_opened; }
    void setAnswer(bool started) { m_answer = started; }
    void setHasPanes(bool hasPanes) { m_hasPanes = hasPanes; }
    void setLocation(std::u16string location) { m_location = std::move(location); }

private:
    std::vector<SettingsPane> m_opened;
    // Until a test says otherwise, panes exist and opening one succeeds, with an empty location.
    bool m_answer { true };
    bool m_hasPanes { true };
    std::u16string m_location;
};

} // namespace wordloom
