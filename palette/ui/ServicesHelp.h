// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace wordloom {

class SettingsPaneOpener;

// The "Transform Text in Place" alert, modal; where the desktop has a keyboard-shortcut pane,
// its second button opens it, for binding the in-place transforms to keys.
void showServicesHelp(SettingsPaneOpener& opener, QWidget* parent = nullptr);

// Opens the running desktop's keyboard-shortcut settings, or nothing where none is known.
void openKeyboardShortcutsSettings(SettingsPaneOpener& opener);

} // namespace wordloom
