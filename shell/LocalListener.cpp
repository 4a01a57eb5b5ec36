// SPDX-License-Identifier: MIT
#include "shell/LocalListener.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wordloom {

namespace {

constexpr int backlog = 32;

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// The socket may live in a folder others can write to (the temporary fallback), so each peer
// is checked as well.
bool peerIsOurUser(int descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

int acceptNext(int listening)
{
    return ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

} // namespace

LocalListener::LocalListener(QString path, int maximumConnections, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_maximumConnections(maximumConnections)
    , m_spare(openSpare())
{
    m_retry.setInterval(retryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &LocalListener::listen);
}

LocalListener::~LocalListener()
{
    if (isListening()) {
        QByteArray path = QFile::encodeName(m_path);
        struct stat info { };
        if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            ::unlink(path.constData());
    }
    stopListening();
    if (m_spare >= 0)
        ::close(m_spare);
}

bool LocalListener::listen()
{
    if (isListening())
        return true;
    QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false; // no later try can do better
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        listenAgainLater();
        return false;
    }
    // A socket left by a process that died; whoever calls us holds the lock that says so.
    ::unlink(path.constData());
    bool listening = ::bind(descriptor, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0
        && ::chmod(path.constData(), 0600) == 0 && ::listen(descriptor, backlog) == 0;
    if (!listening) {
        ::close(descriptor);
        listenAgainLater();
        return false;
    }
    struct stat info { };
    if (::lstat(path.constData(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
    m_listening = descriptor;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

void LocalListener::stopListening()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listening >= 0)
        ::close(m_listening);
    m_listening = -1;
}

void LocalListener::listenAgainLater()
{
    if (!m_retry.isActive())
        m_retry.start();
}

void LocalListener::acceptPending()
{
    while (isListening() && acceptOne()) { }
}

// False when nothing more can be taken now.
bool LocalListener::acceptOne()
{
    int descriptor = acceptNext(m_listening);
    if (descriptor >= 0) {
        if (m_open >= m_maximumConnections || !peerIsOurUser(descriptor))
            ::close(descriptor);
        else
            takeConnection(descriptor);
        return true;
    }
    switch (errno) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
        return true;
    case EAGAIN:
        return false;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        refuseOneWithSpare();
        return false;
    default:
        // The socket itself failed: a fresh one takes its place.
        stopListening();
        listenAgainLater();
        return false;
    }
}

void LocalListener::refuseOneWithSpare()
{
    if (m_spare >= 0) {
        ::close(m_spare);
        int refused = acceptNext(m_listening);
        if (refused >= 0)
            ::close(refused);
        m_spare = openSpare();
    }
    // Without a spare the connection stays queued, and the notifier would fire at once again:
    // it rests until the retry, when descriptors may have been freed.
    if (m_spare < 0 && m_notifier) {
        m_notifier->setEnabled(false);
        QTimer::singleShot(retryMs, m_notifier, [this] {
            if (m_spare < 0)
                m_spare = openSpare();
            m_notifier->setEnabled(true);
        });
    }
}

void LocalListener::takeConnection(int descriptor)
{
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    Q_EMIT newConnection(socket);
}

} // namespace wordloom
