// SPDX-License-Identifier: MIT
#include "shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace wordloom {

namespace {

constexpr int connectAttempts = 40;
constexpr int connectWaitMs = 50;
constexpr QByteArrayView handOverMessage = "activate\n";

} // namespace

SingleInstance::SingleInstance(QString const& name, QObject* parent)
    : QObject(parent)
    , m_socketPath(runtimeFolder() + QLatin1Char('/') + name + QStringLiteral(".socket"))
    , m_lock(std::make_unique<QLockFile>(runtimeFolder() + QLatin1Char('/') + name + QStringLiteral(".lock")))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::runtimeFolder()
{
    auto folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return QDir::tempPath() + QStringLiteral("/wordloom-") + QString::number(getuid());
}

bool SingleInstance::claim()
{
    QDir().mkpath(runtimeFolder());
    // A lock left by a process that died is stale and taken over.
    if (!m_lock->tryLock(0)) {
        notifyRunningInstance();
        return false;
    }

    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (auto* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(handOverMessage.data()))
                    Q_EMIT anotherStartRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Without the socket we still run alone: the lock keeps later starts away.
    m_server->listen(m_socketPath);
    return true;
}

// The running instance may still be starting up, so its socket can appear a little later.
void SingleInstance::notifyRunningInstance()
{
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(connectWaitMs)) {
            socket.write(handOverMessage.data(), handOverMessage.size());
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(connectWaitMs);
    }
}

} // namespace wordloom
