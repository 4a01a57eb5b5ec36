// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SettingsPanes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The command line that opens a pane on a desktop named as XDG_CURRENT_DESKTOP names it (a
// colon-separated list, most specific first, e.g. "ubuntu:GNOME"); nothing when none of the
// names is a desktop we know, or it has no such pane.
std::optional<std::vector<std::string>> settingsPaneCommand(
    std::string_view currentDesktop, SettingsPane pane);

// Where a user of that desktop finds the pane in its settings, as its menus name it; nothing
// when the desktop is unknown or has no such pane.
std::optional<std::u16string> settingsPaneLocation(std::string_view currentDesktop, SettingsPane pane);

// Starts the settings program of the session's desktop (XDG_CURRENT_DESKTOP, read at each
// call) as a process of its own that outlives us and is never waited for by the caller.
class DesktopSettingsPaneOpener final : public SettingsPaneOpener {
public:
    bool openSettingsPane(SettingsPane pane) override;
    bool hasSettingsPane(SettingsPane pane) const override;
    std::u16string settingsPaneLocation(SettingsPane pane) const override;
};

} // namespace wordloom
