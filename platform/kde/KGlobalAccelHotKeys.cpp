// SPDX-License-Identifier: MIT
#include "platform/kde/KGlobalAccelHotKeys.h"

#include "platform/HotKeyActionNames.h"
#include "platform/kde/KGlobalAccelKeys.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <algorithm>

namespace wordloom {

namespace {

// Binds global shortcuts through KDE's shortcut service over the session bus. installHandler comes
// first: it finds the component's object path and subscribes to its press signal, and
// registerHotKey refuses while that path is empty. Each registration keeps the caller's identity
// beside the action id sent to the service, and a press finds its way back to the identity through
// the action's name.
QString const service = QStringLiteral("org.kde.kglobalaccel");
QString const servicePath = QStringLiteral("/kglobalaccel");
QString const serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
QString const componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
QString const componentName = QStringLiteral("org.wordloom.Wordloom");
QString const componentTitle = QStringLiteral("Wordloom");

// setShortcut: keep what we give (not the keys the service remembers), and make it live.
constexpr uint setPresent = 0x2;
constexpr uint noAutoloading = 0x4;

// Four strings in the order component, action name, component title, action title; shortcutPressed
// relies on the name being at index 1. An identity with no entry in the table, say id 7, gets
// "hot-key-7" as both name and title.
QStringList actionIdFor(HotKeyIdentity identity)
{
    for (auto const& action : hotKeyActionNames) {
        if (action.id == identity.id)
            return { componentName, QLatin1String(action.name), componentTitle, QLatin1String(action.title) };
    }
    auto name = QStringLiteral("hot-key-%1").arg(identity.id);
    return { componentName, name, componentTitle, name };
}

// Blocks the calling thread for up to 5000 ms. An error or a timeout comes back as an error
// message, which callers see as an invalid QDBusReply.
QDBusMessage call(QString const& method, QVariantList arguments)
{
    auto message = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

} // namespace

bool KGlobalAccelHotKeys::available()
{
    auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(service).value();
}

KGlobalAccelHotKeys::KGlobalAccelHotKeys(QObject* parent)
    : QObject(parent)
{
    qDBusRegisterMetaType<QList<int>>();
}

KGlobalAccelHotKeys::~KGlobalAccelHotKeys()
{
    removeHandler();
}

bool KGlobalAccelHotKeys::installHandler(PressHandler handler)
{
    // Installing again drops every earlier registration, so the caller has to register its keys
    // anew, even when the installation then fails.
    removeHandler();
    // The component exists once one of its actions has been registered.
    call(QStringLiteral("doRegister"), { actionIdFor({ 0, 1 }) });
    QDBusReply<QDBusObjectPath> component = call(QStringLiteral("getComponent"), { componentName });
    if (!component.isValid())
        return false;
    m_componentPath = component.value().path();
    if (!QDBusConnection::sessionBus().connect(service, m_componentPath, componentInterface,
            QStringLiteral("globalShortcutPressed"), this,
            SLOT(shortcutPressed(QString, QString, qlonglong)))) {
        m_componentPath.clear();
        return false;
    }
    // Stored only once the signal is connected, so a failed installation leaves no handler behind.
    m_handler = std::move(handler);
    return true;
}

void KGlobalAccelHotKeys::removeHandler()
{
    // Each call erases the entry it is given, which is what ends this loop.
    while (!m_registrations.empty())
        unregisterHotKey(m_registrations.begin()->first);
    if (!m_componentPath.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(service, m_componentPath, componentInterface,
            QStringLiteral("globalShortcutPressed"), this,
            SLOT(shortcutPressed(QString, QString, qlonglong)));
        m_componentPath.clear();
    }
    m_handler = {};
}

std::optional<GlobalHotKeys::Registration> KGlobalAccelHotKeys::registerHotKey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity)
{
    auto key = kdeKeyForChord(keyCode, carbonModifiers);
    if (!key || m_componentPath.isEmpty())
        return std::nullopt;
    auto actionId = actionIdFor(identity);
    call(QStringLiteral("doRegister"), { actionId });
    QDBusReply<QList<int>> given = call(QStringLiteral("setShortcut"),
        { actionId, QVariant::fromValue(QList<int> { *key }), setPresent | noAutoloading });
    // The service leaves out a key that another action already holds.
    if (!given.isValid() || !given.value().contains(*key)) {
        // An invalid reply, such as a timeout, ends here too: the action is switched off and no
        // registration is recorded.
        call(QStringLiteral("setInactive"), { actionId });
        return std::nullopt;
    }
    Registration registration = m_next++;
    m_registrations[registration] = { identity, actionId };
    return registration;
}

void KGlobalAccelHotKeys::unregisterHotKey(Registration registration)
{
    auto held = m_registrations.find(registration);
    // A number that is unknown or already unregistered is ignored.
    if (held == m_registrations.end())
        return;
    // Without keys the combination is free for others at once; inactive, it no longer reaches us.
    call(QStringLiteral("setShortcut"),
        { held->second.actionId, QVariant::fromValue(QList<int> {}), setPresent | noAutoloading });
    call(QStringLiteral("setInactive"), { held->second.actionId });
    m_registrations.erase(held);
}

void KGlobalAccelHotKeys::shortcutPressed(QString const& component, QString const& action, qlonglong)
{
    // A signal for another component, or one arriving after the handler was cleared, is dropped.
    if (component != componentName || !m_handler)
        return;
    for (auto const& [registration, held] : m_registrations) {
        if (held.actionId.value(1) == action) {
            m_handler(held.identity);
            // Leaving at once matters: the handler may unregister this key, and the loop must not
            // step on from an erased entry.
            return;
        }
    }
}

} // namespace wordloom
