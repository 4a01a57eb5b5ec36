// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace wordloom {

class SettingsPaneOpener;

// The "Transform Text with Services" alert, modal; its second button opens the desktop's
// keyboard-shortcut settings, where the in-place transforms are bound to keys.
void showServicesHelp(SettingsPaneOpener& opener, QWidget* parent = nullptr);

// Opens the running desktop's keyboard-shortcut settings, or nothing where none is known.
void openKeyboardShortcutsSettings(SettingsPaneOpener& opener);

} // namespace wordloom
