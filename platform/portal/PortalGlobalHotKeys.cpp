// SPDX-License-Identifier: MIT
#include "platform/portal/PortalGlobalHotKeys.h"

#include "platform/DesktopShortcuts.h"
#include "platform/HotKeyActionNames.h"
#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>

namespace wordloom {

namespace {

// One entry of the portal's a(sa{sv}) lists of shortcuts.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the (sa{sv}) structure. The field order is the wire format, so it must stay the same as
// in the reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, PortalShortcut const& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument const& operator>>(QDBusArgument const& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace wordloom

// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// is closed around it. It must also come before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(wordloom::PortalShortcut)

namespace wordloom {

namespace {

QString const portalService = QStringLiteral("org.freedesktop.portal.Desktop");
QString const portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
QString const globalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Binding may show a dialog of the desktop's that waits for the user.
constexpr std::chrono::milliseconds answerTimeout { 30000 };

// The id is both what gets bound and what activated() looks up, so it must come out the same each
// time for an identity. One missing from the table falls back to its number: 99 would give
// "hot-key-99".
QString shortcutIdFor(HotKeyIdentity identity)
{
    for (auto const& action : hotKeyActionNames) {
        if (action.id == identity.id)
            return QLatin1String(action.name);
    }
    return QStringLiteral("hot-key-%1").arg(identity.id);
}

QString descriptionFor(HotKeyIdentity identity)
{
    for (auto const& action : hotKeyActionNames) {
        if (action.id == identity.id)
            return QLatin1String(action.title);
    }
    return shortcutIdFor(identity);
}

QList<PortalShortcut> boundShortcuts(QVariantMap const& results)
{
    QList<PortalShortcut> bound;
    auto value = results.value(QStringLiteral("shortcuts"));
    // Qt leaves a nested D-Bus structure undecoded in a QDBusArgument. If the entry is missing or
    // of another kind the list stays empty, which registerHotKey treats as a refusal.
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> bound;
    return bound;
}

} // namespace

bool PortalGlobalHotKeys::available()
{
    return portalVersion(globalShortcuts) > 0;
}

PortalGlobalHotKeys::PortalGlobalHotKeys(QObject* parent)
    : QObject(parent)
{
    // Qt D-Bus can marshal a custom type only once it is registered, so this has to precede the
    // first BindShortcuts call.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalGlobalHotKeys::~PortalGlobalHotKeys()
{
    removeHandler();
}

// Connecting and disconnecting share one set of arguments because a disconnect only undoes a
// connection made with the same ones.
bool PortalGlobalHotKeys::connectActivated(bool connect)
{
    auto bus = QDBusConnection::sessionBus();
    auto const signal = QStringLiteral("Activated");
    char const* slot = SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap));
    return connect ? bus.connect(portalService, portalPath, globalShortcuts, signal, this, slot)
                   : bus.disconnect(portalService, portalPath, globalShortcuts, signal, this, slot);
}

bool PortalGlobalHotKeys::installHandler(PressHandler handler)
{
    // Any earlier session, handler and registrations go first, so a failed install leaves no
    // handler at all, not the previous one.
    removeHandler();
    QString token = QStringLiteral("wordloom%1").arg(QRandomGenerator::global()->generate());
    auto created = callPortal(globalShortcuts, QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), token } }, answerTimeout);
    QString session = created.results.value(QStringLiteral("session_handle")).toString();
    if (created.response != PortalAnswer::Response::success || session.isEmpty())
        return false;
    if (!connectActivated(true))
        return false;
    // Set only once the signal is connected: a non-empty session is what lets registerHotKey go
    // ahead and tells removeHandler there is something to undo.
    m_session = session;
    m_handler = std::move(handler);
    return true;
}

void PortalGlobalHotKeys::removeHandler()
{
    m_registrations.clear();
    // With no session there is nothing to disconnect or close, so calling this repeatedly, as
    // installHandler and the destructor may, does no harm.
    if (!m_session.isEmpty()) {
        connectActivated(false);
        auto close = QDBusMessage::createMethodCall(portalService, m_session,
            QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
        // Sent without waiting for a reply, so teardown does not hang on a slow portal.
        QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
        m_session.clear();
    }
    m_handler = {};
}

std::optional<GlobalHotKeys::Registration> PortalGlobalHotKeys::registerHotKey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity)
{
    auto trigger = portalTrigger(keyCode, carbonModifiers);
    if (!trigger || m_session.isEmpty())
        return std::nullopt;
    // Kept out of m_registrations until the portal has accepted it, so a refusal leaves the map as
    // it was.
    Held wanted { identity, shortcutIdFor(identity), QString::fromStdString(*trigger) };

    // Binding replaces the session's shortcuts, so the ones we hold go along each time.
    QList<PortalShortcut> shortcuts;
    for (auto const& [registration, held] : m_registrations) {
        shortcuts.append({ held.shortcutId,
            { { QStringLiteral("description"), descriptionFor(held.identity) },
                { QStringLiteral("preferred_trigger"), held.trigger } } });
    }
    shortcuts.append({ wanted.shortcutId,
        { { QStringLiteral("description"), descriptionFor(identity) },
            { QStringLiteral("preferred_trigger"), wanted.trigger } } });

    auto answer = callPortal(globalShortcuts, QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString() }, {},
        answerTimeout);
    if (answer.response != PortalAnswer::Response::success)
        return std::nullopt;
    // A successful answer is not enough: the desktop may leave out single shortcuts, so the new
    // one must appear in the returned list.
    auto bound = boundShortcuts(answer.results);
    bool wasBound = std::any_of(bound.begin(), bound.end(),
        [&](PortalShortcut const& shortcut) { return shortcut.id == wanted.shortcutId; });
    if (!wasBound)
        return std::nullopt;
    // Numbers keep counting up even after removeHandler, so an old registration never comes to
    // mean a newer hot key.
    Registration registration = m_next++;
    m_registrations[registration] = std::move(wanted);
    return registration;
}

// Since registerHotKey builds its list from this map, the erased shortcut is also missing from the
// next bind. An unknown registration is ignored.
void PortalGlobalHotKeys::unregisterHotKey(Registration registration)
{
    // The portal has no way to unbind one shortcut; it simply no longer reaches a handler.
    m_registrations.erase(registration);
}

void PortalGlobalHotKeys::activated(
    QDBusObjectPath const& session, QString const& shortcutId, qulonglong, QVariantMap const&)
{
    // The signal is subscribed on the portal's common object path, not on the session's, so the
    // session has to be compared here.
    if (session.path() != m_session || !m_handler)
        return;
    for (auto const& [registration, held] : m_registrations) {
        if (held.shortcutId == shortcutId) {
            m_handler(held.identity);
            // Leaving at once means the loop never steps on through a map that the handler may
            // have changed.
            return;
        }
    }
}

} // namespace wordloom
