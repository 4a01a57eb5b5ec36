// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace wordloom {

// Accepts connections on a local socket for as long as the program runs, whatever its peers
// do. The library's own server stops for good at the first failed accept (no descriptors
// left, say); this one refuses what it cannot take and listens again when its socket fails.
class LocalListener final : public QObject {
    Q_OBJECT
public:
    // At most `maximumConnections` are open at once; newer ones are closed at once.
    LocalListener(QString path, int maximumConnections, QObject* parent = nullptr);
    ~LocalListener() override;
    LocalListener(LocalListener const&) = delete;
    LocalListener& operator=(LocalListener const&) = delete;

    // Makes the socket, open to this user only, in place of a stale one. When that fails it
    // tries again every second; false until it has succeeded.
    bool listen();
    bool isListening() const { return m_listening >= 0; }
    int openConnections() const { return m_open; }

    static constexpr int retryMs = 1000;

Q_SIGNALS:
    // A connection from a peer of this user. The listener owns it and deletes it once it is
    // disconnected.
    void newConnection(QLocalSocket* socket);

private:
    void acceptPending();
    bool acceptOne();
    void refuseOneWithSpare();
    void takeConnection(int descriptor);
    void stopListening();
    void listenAgainLater();

    QString m_path;
    int m_maximumConnections;
    int m_listening { -1 };
    // Kept open so that a connection can still be taken, and closed, when every other
    // descriptor is in use; otherwise it would wait in the queue and wake us for ever.
    int m_spare { -1 };
    int m_open { 0 };
    // The socket file we made, so that leaving removes it and nothing a later start put there.
    dev_t m_device { 0 };
    ino_t m_inode { 0 };
    QSocketNotifier* m_notifier { nullptr };
    QTimer m_retry;
};

} // namespace wordloom
