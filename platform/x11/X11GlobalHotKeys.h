// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

namespace wordloom {

// Global hot keys as passive key grabs on the X root window, made on the application's own
// X connection: the server delivers a grabbed key to the client that grabbed it, and Qt's
// connection is the one whose events we see. Each chord is grabbed for every keycode of its
// key and every combination of the lock modifiers, or not at all.
class X11GlobalHotKeys final : public QObject, public GlobalHotKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11GlobalHotKeys(QObject* parent = nullptr);
    ~X11GlobalHotKeys() override;

    // Grabs work only where Qt talks to an X server that is the desktop's own: under a Wayland
    // compositor, XWayland sees keys only while one of its windows has the focus.
    static bool sessionSupportsGrabs();

    bool installHandler(PressHandler handler) override;
    void removeHandler() override;
    std::optional<Registration> registerHotKey(
        std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity) override;
    void unregisterHotKey(Registration registration) override;
    void setLossHandler(LossHandler handler) override;

    bool nativeEventFilter(QByteArray const& eventType, void* message, qintptr* result) override;

private:
    struct State;

    // The keyboard map changed: grabs follow their keys to the keycodes they have now.
    void regrabAfterMappingChange();

    std::unique_ptr<State> m_state;
    bool m_regrabScheduled { false };
    LossHandler m_lossHandler;
};

} // namespace wordloom
