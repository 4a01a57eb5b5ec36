// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardRewrite.h"
#include "platform/GlobalHotKeys.h"
#include "settings/KeyboardShortcut.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace wordloom {

class AppSettings;
class UserDefaults;

// What the hot keys work on; all of it outlives the manager.
struct HotKeyManagerServices {
    GlobalHotKeys& hotKeys;
    AppSettings& settings;
    // The store a fresh protected-terms list is read from at every Title Case press.
    UserDefaults& userDefaults;
    ClipboardRewrite& rewrite;
    // Paste as Plain Text without alerts, as the menu's command runs it when not interactive.
    std::function<void()> pastePlainText;
    // Runs a task on the main thread after the current event has been handled.
    std::function<void(std::function<void()>)> scheduleOnMainThread;
};

// Makes the four chords of the settings work system-wide and records in the settings whether
// each could be registered.
class HotKeyManager {
public:
    // The ids presses carry; each names its action.
    static constexpr std::uint32_t titleCaseID = 1;
    static constexpr std::uint32_t paletteID = 2;
    static constexpr std::uint32_t captureID = 3;
    static constexpr std::uint32_t pastePlainTextID = 4;

    // The one manager of the running program, while it exists; made by the application.
    static HotKeyManager& shared();
    static bool hasShared();

    explicit HotKeyManager(HotKeyManagerServices services);
    ~HotKeyManager();
    HotKeyManager(HotKeyManager const&) = delete;
    HotKeyManager& operator=(HotKeyManager const&) = delete;

    // Set by the application before the first registration; unset ones make their key do nothing.
    std::function<void()> onOpenPalette;
    std::function<void()> onCaptureScreen;

    // Unregisters, installs the handler again and registers the four chords as the settings
    // have them now. The four failure flags are set in a later main-thread task.
    void registerHotKeys();
    // Removes the four registrations and the handler; the failure flags keep their values.
    void unregisterAll();

    // What the platform calls for a press, with the manager as its user data: without one (the
    // manager has gone) the press is not handled.
    static bool hotKeyEventCallback(HotKeyManager* userData, HotKeyIdentity identity);
    // What a press does: ids 1 to 4 schedule their action and are handled; any other is not.
    bool handleHotKeyEvent(HotKeyIdentity identity);
    // Title-cases the clipboard text in place, silently, also when there is no text; `done`
    // hears when the clipboard has its new text (or will not get one), and how it went.
    void titleCaseClipboardFromHotKey(std::function<void(ClipboardRewrite::Outcome const&)> done = {});

    // Whether the chord of this shortcut is registered right now.
    bool isLive(KeyboardShortcutID id) const;

private:
    struct Row {
        KeyboardShortcutID shortcut;
        HotKeyIdentity identity;
        std::optional<GlobalHotKeys::Registration> HotKeyManager::*reference;
    };
    static std::array<Row, 4> const registrationTable;

    // A chord the desktop took away after it was accepted: as if it had been refused.
    void registrationLost(GlobalHotKeys::Registration registration);
    // Runs `action` later, unless this manager has gone by then.
    void deferWhileAlive(std::function<void(HotKeyManager&)> action);

    HotKeyManagerServices m_services;
    std::optional<GlobalHotKeys::Registration> m_titleCaseHotKeyRef;
    std::optional<GlobalHotKeys::Registration> m_paletteHotKeyRef;
    std::optional<GlobalHotKeys::Registration> m_captureHotKeyRef;
    std::optional<GlobalHotKeys::Registration> m_pastePlainTextHotKeyRef;
    bool m_eventHandler { false };
    // Deferred tasks hold this weakly, as they would hold the manager.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace wordloom
