// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

class KeyboardMap;
class ProtectedTermsStore;

// What the Settings window asks of the rest of the program. An unset action does nothing,
// except the prompt, the address opener, the alert sound and Quit, which fall back to the
// program's or the desktop's own.
struct SettingsActions {
    // Switch the global hot keys off while a shortcut is being recorded, and back on.
    std::function<void()> unregisterHotKeys;
    std::function<void()> registerHotKeys;
    std::function<void(ProtectedTermsStore&)> showWelcomeGuide;
    std::function<void()> openScreenRecordingSettings;
    std::function<void()> showServicesHelp;
    std::function<void()> openKeyboardShortcutsSettings;
    // Whether the desktop has the pane the matching button opens, asked once when the window is
    // built; unset or false, the button is left out rather than shown doing nothing.
    std::function<bool()> offersScreenRecordingSettings;
    std::function<bool()> offersKeyboardShortcutsSettings;
    // Whether the desktop asks the user before the screen is read for a capture; unset, no.
    std::function<bool()> screenCaptureAsks;

    // The modal text prompt of the line tools; unset, the program's own dialog.
    std::function<std::optional<std::u16string>(
        std::u16string_view title, std::u16string_view message, std::u16string_view placeholder)>
        promptForText;
    // Unset, the desktop's handler for the address.
    std::function<void(QUrl const&)> openUrl;
    // The alert sound for a refused key press; unset, the X bell.
    std::function<void()> beep;
    // Quit Wordloom; unset, the event loop ends.
    std::function<void()> quit;
    // How shortcut recording reads pressed keys; unset, it knows no key and refuses every press.
    KeyboardMap const* keyboardMap { nullptr };
};

} // namespace wordloom
