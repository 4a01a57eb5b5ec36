// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeystrokePoster.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace wordloom {

// Ctrl+V and Ctrl+X for the focused window of a wlroots compositor (sway and its kin), which
// offer no RemoteDesktop portal but a virtual keyboard protocol: the keys come from a keyboard
// of our own on the user's seat, with the US layout, whose V and X are where every layout's
// Ctrl+V and Ctrl+X shortcuts look for them.
class VirtualKeyboardKeystrokePoster final : public QObject, public KeystrokePoster {
    Q_OBJECT
public:
    // The user's chord is usually still held when a keystroke is asked for; the keyboard of a
    // Wayland session cannot be read to see it let go.
    static constexpr int releaseDelayMs = 300;

    // Nothing where the compositor offers no virtual keyboard.
    static std::unique_ptr<VirtualKeyboardKeystrokePoster> connect();
    ~VirtualKeyboardKeystrokePoster() override;

    void postPasteKeystroke(std::function<void(bool posted)> done = {}) override;
    void postCutKeystroke(std::function<void(bool posted)> done = {}) override;
    // Ctrl with one key (an evdev code) at once, without waiting: for the tests' own keys.
    bool sendControlChord(std::uint32_t evdevKey);

    struct Connection;

private:
    explicit VirtualKeyboardKeystrokePoster(std::unique_ptr<Connection> connection);
    void post(std::uint32_t evdevKey, std::function<void(bool posted)> done);

    std::unique_ptr<Connection> m_connection;
};

} // namespace wordloom
