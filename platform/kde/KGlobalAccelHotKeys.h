// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalHotKeys.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

namespace wordloom {

// System-wide keys on KDE Plasma through its global shortcut service over D-Bus: on Wayland
// the compositor hands keys to no X client while a native window has the focus, but it gives
// them to this service whatever is in front. The shortcuts appear under "Wordloom" in the
// desktop's own shortcut settings.
class KGlobalAccelHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    // Whether the session runs the service (it starts with KWin).
    static bool available();

    explicit KGlobalAccelHotKeys(QObject* parent = nullptr);
    ~KGlobalAccelHotKeys() override;

    bool installHandler(PressHandler handler) override;
    void removeHandler() override;
    std::optional<Registration> registerHotKey(
        std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity) override;
    void unregisterHotKey(Registration registration) override;

private Q_SLOTS:
    void shortcutPressed(QString const& component, QString const& action, qlonglong timestamp);

private:
    struct Held {
        HotKeyIdentity identity;
        QStringList actionId;
    };

    PressHandler m_handler;
    QString m_componentPath;
    std::map<Registration, Held> m_registrations;
    Registration m_next { 1 };
};

} // namespace wordloom
