// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace wordloom {

// One running Wordloom per user session. The first start holds a lock and listens; a later
// start tells the first one and steps aside.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `name` keeps apart programs (and tests) that must not see each other.
    explicit SingleInstance(
        QString const& name = QStringLiteral("org.wordloom.Wordloom"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs; otherwise the running one has been told.
    bool claim();

    // Where the lock and the socket live: the session's runtime folder when there is one.
    static QString runtimeFolder();

Q_SIGNALS:
    // A later start handed over to us.
    void anotherStartRequested();

private:
    void notifyRunningInstance();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace wordloom
