// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <map>

namespace wordloom {

// System-wide keys through the desktop's GlobalShortcuts portal (KDE Plasma 6, GNOME 48 and
// later). We only propose a trigger: the desktop, often after asking the user, decides which
// shortcut gets which keys, and a shortcut it leaves unbound counts as refused.
class PortalGlobalHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    // Whether the session's portal offers the interface.
    static bool available();

    explicit PortalGlobalHotKeys(QObject* parent = nullptr);
    ~PortalGlobalHotKeys() override;

    bool installHandler(PressHandler handler) override;
    void removeHandler() override;
    std::optional<Registration> registerHotKey(
        std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity) override;
    void unregisterHotKey(Registration registration) override;

private Q_SLOTS:
    void activated(QDBusObjectPath const& session, QString const& shortcutId, qulonglong timestamp,
        QVariantMap const& options);

private:
    struct Held {
        HotKeyIdentity identity;
        QString shortcutId;
        QString trigger;
    };

    bool connectActivated(bool connect);

    PressHandler m_handler;
    QString m_session;
    std::map<Registration, Held> m_registrations;
    Registration m_next { 1 };
};

} // namespace wordloom
