// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace wordloom {

// The panes of the desktop's own settings that the program sends the user to.
enum class SettingsPane {
    // Where the user binds a key combination to a command, such as `wordloom --service ...`.
    keyboardShortcuts,
    // Where the desktop decides which programs may capture the screen.
    screenRecording,
};

// Opens a pane of the running desktop's settings program.
class SettingsPaneOpener {
public:
    virtual ~SettingsPaneOpener() = default;

    // True when a settings program was started for the pane; false when this desktop has none
    // known for it or it could not be started. Returns without waiting for the program.
    virtual bool openSettingsPane(SettingsPane pane) = 0;
    // Whether this desktop has the pane and its settings program is installed: a button that
    // would open it is offered only then.
    virtual bool hasSettingsPane(SettingsPane pane) const = 0;
    // Where the user finds the pane, as the desktop's own menus name it ("Settings → Keyboard
    // → …"); empty for a desktop we do not know.
    virtual std::u16string settingsPaneLocation(SettingsPane pane) const = 0;
};

} // namespace wordloom
