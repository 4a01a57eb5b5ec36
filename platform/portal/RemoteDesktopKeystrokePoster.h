// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeystrokePoster.h"

#include <QDBusObjectPath>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace wordloom {

class UserDefaults;

// Ctrl+V and Ctrl+X for the focused window of a Wayland session, through the desktop's
// RemoteDesktop portal: XTest reaches X clients only. The portal's session is started once, at
// the first keystroke (KDE starts it without a question; GNOME asks the user each time a
// session starts), and kept. Where the portal can remember the user's answer, the token it
// gives for that is kept in the defaults store for the next start.
class RemoteDesktopKeystrokePoster final : public QObject, public KeystrokePoster {
    Q_OBJECT
public:
    static constexpr std::string_view restoreTokenKey = "remoteDesktop.restoreToken";
    // The user's own chord is usually still held when a keystroke is asked for, and the portal
    // cannot tell when it is let go: the keystroke waits this long.
    static constexpr int releaseDelayMs = 300;

    explicit RemoteDesktopKeystrokePoster(UserDefaults& defaults, QObject* parent = nullptr);
    ~RemoteDesktopKeystrokePoster() override;

    // Whether the session offers the portal at all.
    static bool available();

    void postPasteKeystroke(std::function<void(bool posted)> done = {}) override;
    void postCutKeystroke(std::function<void(bool posted)> done = {}) override;

private:
    void post(std::uint32_t keysym, std::function<void(bool posted)> done);
    bool startSession();
    bool sendChord(std::uint32_t keysym);

    UserDefaults& m_defaults;
    std::optional<QDBusObjectPath> m_session;
};

} // namespace wordloom
