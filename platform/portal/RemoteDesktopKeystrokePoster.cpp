// SPDX-License-Identifier: MIT
#include "platform/portal/RemoteDesktopKeystrokePoster.h"

#include "platform/UserDefaults.h"
#include "platform/portal/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace wordloom {

namespace {

// Posts Ctrl chords through a portal session that is opened on demand. Both public methods go
// through post, which waits on a timer, makes sure there is a session and then has sendChord press
// and release the keys with blocking calls. startSession runs CreateSession, SelectDevices and
// Start in that order, each needing the success of the one before. m_session ties the parts
// together: it is set only after a complete start and cleared when a chord fails, so the following
// keystroke starts afresh.
QString const remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
QString const sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

constexpr std::uint32_t keyboardDevice = 1;
// Kept until the user revokes it.
constexpr std::uint32_t persistUntilRevoked = 2;
constexpr std::uint32_t controlKeysym = 0xffe3;
constexpr std::uint32_t vKeysym = 0x76;
constexpr std::uint32_t xKeysym = 0x78;

// A dialog of the desktop's may ask the user first.
constexpr std::chrono::milliseconds answerTimeout { 12000 };

} // namespace

RemoteDesktopKeystrokePoster::RemoteDesktopKeystrokePoster(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

RemoteDesktopKeystrokePoster::~RemoteDesktopKeystrokePoster()
{
    if (!m_session)
        return;
    auto close = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        m_session->path(), sessionInterface, QStringLiteral("Close"));
    // Sent without waiting for a reply, so destruction is not held up by the portal.
    QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
}

bool RemoteDesktopKeystrokePoster::available()
{
    return portalVersion(remoteDesktop) > 0;
}

void RemoteDesktopKeystrokePoster::postPasteKeystroke(std::function<void(bool posted)> done)
{
    post(vKeysym, std::move(done));
}

void RemoteDesktopKeystrokePoster::postCutKeystroke(std::function<void(bool posted)> done)
{
    post(xKeysym, std::move(done));
}

void RemoteDesktopKeystrokePoster::post(std::uint32_t keysym, std::function<void(bool posted)> done)
{
    // Returns at once, and the work happens later in the event loop. With this object as the
    // timer's context, destroying it first cancels the keystroke, and the callback is then not
    // called.
    QTimer::singleShot(releaseDelayMs, this, [this, keysym, done = std::move(done)] {
        // A session that cannot be started skips the chord, and the callback hears false.
        bool posted = (m_session || startSession()) && sendChord(keysym);
        if (done)
            done(posted);
    });
}

bool RemoteDesktopKeystrokePoster::startSession()
{
    // This token names the session. callPortal adds a separate one for the Request object of each
    // call.
    QString token = QStringLiteral("wordloom%1").arg(QRandomGenerator::global()->generate());
    auto created = callPortal(remoteDesktop, QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), token } }, answerTimeout);
    if (created.response != PortalAnswer::Response::success)
        return false;
    // The handle is read as a string and wrapped, because the later calls must pass it with the
    // D-Bus type of an object path.
    QDBusObjectPath session(created.results.value(QStringLiteral("session_handle")).toString());

    QVariantMap devices { { QStringLiteral("types"), keyboardDevice } };
    // Persistence came with the portal's second version; the first refuses unknown options.
    bool persists = portalVersion(remoteDesktop) >= 2;
    if (persists) {
        devices.insert(QStringLiteral("persist_mode"), persistUntilRevoked);
        auto stored = m_defaults.objectForKey(restoreTokenKey);
        // The store can hold values of several types. A missing entry or one that is not a string
        // leaves the pointer null, and the session starts without a token.
        auto const* restore = stored ? std::get_if<std::string>(&*stored) : nullptr;
        if (restore && !restore->empty())
            devices.insert(QStringLiteral("restore_token"), QString::fromStdString(*restore));
    }
    auto selected = callPortal(remoteDesktop, QStringLiteral("SelectDevices"),
        { QVariant::fromValue(session) }, devices, answerTimeout);
    if (selected.response != PortalAnswer::Response::success)
        return false;
    auto started = callPortal(remoteDesktop, QStringLiteral("Start"),
        { QVariant::fromValue(session), QString() }, {}, answerTimeout);
    if (started.response != PortalAnswer::Response::success)
        return false;
    if (persists) {
        auto restore = started.results.value(QStringLiteral("restore_token")).toString();
        // A new token replaces the stored one, while an empty or absent one leaves the store as it
        // was.
        if (!restore.isEmpty())
            m_defaults.setObject(restore.toStdString(), restoreTokenKey);
    }
    // Set last, so an early return above leaves no half-started session for sendChord to use.
    m_session = session;
    return true;
}

bool RemoteDesktopKeystrokePoster::sendChord(std::uint32_t keysym)
{
    // Sends one press or release and reports whether the portal accepted it. It dereferences
    // m_session, so a session must exist for the whole chord.
    auto key = [this](std::uint32_t sym, bool pressed) {
        auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"), remoteDesktop,
            QStringLiteral("NotifyKeyboardKeysym"));
        message.setArguments({ QVariant::fromValue(*m_session), QVariantMap {}, static_cast<int>(sym),
            static_cast<std::uint32_t>(pressed ? 1 : 0) });
        auto reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 3000);
        // Apart, so the application sees a keystroke and not a burst.
        QThread::msleep(20);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    bool sent = key(controlKeysym, true) && key(keysym, true);
    // The releases stand to the left of the && so that they are sent even when a press failed.
    // Otherwise Ctrl could stay down for the user. They go in reverse order, the letter before
    // Ctrl.
    sent = key(keysym, false) && sent;
    sent = key(controlKeysym, false) && sent;
    // Forgetting the session makes the next keystroke run startSession again, for instance after
    // the desktop has ended the old one.
    if (!sent)
        m_session.reset();
    return sent;
}

} // namespace wordloom
