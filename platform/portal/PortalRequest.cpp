// SPDX-License-Identifier: MIT
#include "platform/portal/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace wordloom {

namespace {

// Sends one method call to the desktop portal over the session bus and turns the portal's delayed
// signal into an ordinary return value. callPortal makes up a token, works out the Request path
// from it, subscribes to that path, makes the call and then runs a local event loop. The loop ends
// when ResponseReceiver has stored the signal's contents or when a timer fires. portalVersion
// needs none of this, as a property read answers in the reply itself.
QString const portalService = QStringLiteral("org.freedesktop.portal.Desktop");
QString const portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Receives the Response signal of one Request object.
class ResponseReceiver final : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    PortalAnswer answer;

public Q_SLOTS:
    void response(uint code, QVariantMap const& results)
    {
        // 0 is success, 1 the user cancelled, 2 the request ended in another way.
        answer.response = code == 0 ? PortalAnswer::Response::success
            : code == 1             ? PortalAnswer::Response::refused
                                    : PortalAnswer::Response::failed;
        answer.results = results;
        loop.quit();
    }
};

// Where the portal puts the Request object of a token: known before the call, so the answer
// cannot come before we listen for it.
QString requestPath(QDBusConnection const& bus, QString const& token)
{
    // A unique name such as ":1.42" becomes "1_42": a D-Bus path element may hold neither the
    // colon nor a dot. With token "wordloom7" the path ends in "/request/1_42/wordloom7".
    QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

PortalAnswer callPortal(QString const& interface, QString const& method, QVariantList arguments,
    QVariantMap options, std::chrono::milliseconds timeout)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    QString token = QStringLiteral("wordloom%1").arg(QRandomGenerator::global()->generate());
    options.insert(QStringLiteral("handle_token"), token);
    ResponseReceiver receiver;
    QString path = requestPath(bus, token);
    if (!bus.connect(portalService, path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), &receiver, SLOT(response(uint, QVariantMap))))
        return {};
    auto call = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    // The options map goes last, after the caller's own arguments, and already holds the handle
    // token by now.
    arguments << options;
    call.setArguments(arguments);
    QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // The timer starts only after the reply, so the blocking call and the wait for the signal
        // each get the full timeout. When the timer ends the loop, the answer still has its
        // default, failed.
        QTimer::singleShot(timeout, &receiver.loop, &QEventLoop::quit);
        receiver.loop.exec();
    }
    bus.disconnect(portalService, path, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), &receiver, SLOT(response(uint, QVariantMap)));
    return receiver.answer;
}

unsigned portalVersion(QString const& interface)
{
    auto call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call.setArguments({ interface, QStringLiteral("version") });
    QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    // An error reply, including one for an unknown interface, reads as version 0.
    return reply.isValid() ? reply.value().variant().toUInt() : 0;
}

} // namespace wordloom

#include "PortalRequest.moc"
