// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;

namespace wordloom {

class LocalListener;

// How the running Wordloom answered a request. The values are the exit statuses of the
// command that asked.
enum class RequestStatus {
    carriedOut = 0,
    declined = 1,
    unknown = 2,
};

// One running Wordloom per user session. The first start holds a lock and listens on a local
// socket; later starts hand their request to it and step aside.
//
// The channel speaks one request and one reply per connection, each a line of UTF-8 ending in
// a line feed: the request is a verb, optionally a space and an argument ("activate",
// "action title-case"); the reply is the decimal RequestStatus ("0"). A verb without a
// handler is answered 2. A few connections are served at a time, and one that has not sent
// its line within a second is closed: idle peers cannot use up the program's descriptors.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // Called once per request; the handler answers through `reply`, at once or later.
    using Reply = std::function<void(RequestStatus)>;
    using RequestHandler = std::function<void(QString const& argument, Reply reply)>;

    static constexpr int defaultReplyTimeoutMs = 15000;
    static constexpr int maximumConnections = 8;
    static constexpr int requestTimeoutMs = 1000;

    // `name` keeps apart programs (and tests) that must not see each other.
    explicit SingleInstance(
        QString const& name = QStringLiteral("org.wordloom.Wordloom"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs and now listens; false when another runs.
    bool claim();

    // The running side: what a verb does. "activate" is handled already: it announces
    // anotherStartRequested().
    void setRequestHandler(QString const& verb, RequestHandler handler);
    // Runs a request here as if it had come over the socket, for a start that found no other.
    void dispatch(QString const& verb, QString const& argument, Reply reply);

    // The asking side: hands one request to the running instance and waits for its answer.
    // Nothing when no instance answered in time.
    std::optional<RequestStatus> sendRequest(
        QString const& verb, QString const& argument = {}, int replyTimeoutMs = defaultReplyTimeoutMs);

    // Where the lock and the socket live: the session's runtime folder when there is one,
    // else privateFolder() of wordloom-<uid> in the temporary folder.
    static QString runtimeFolder();
    // `wanted`, created 0700 if missing, when it then is a folder of this user's with mode
    // 0700 (checked with lstat, so not a link); otherwise a fresh private folder beside it.
    static QString privateFolder(QString const& wanted);

Q_SIGNALS:
    // A later start without a request of its own handed over to us.
    void anotherStartRequested();

private:
    void serve(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket);

    QString m_folder;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
    QHash<QString, RequestHandler> m_handlers;
};

} // namespace wordloom
