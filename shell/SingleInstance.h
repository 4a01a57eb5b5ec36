// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <concepts>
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
// What the running Wordloom answered: its status and, when it could not do what was asked,
// why, in words for the person who asked.
struct RequestAnswer {
    RequestStatus status { RequestStatus::declined };
    QString explanation;

    bool operator==(RequestAnswer const&) const = default;
};

// How a handler answers a request, once: with a status, and a reason where it declines.
class RequestReply {
public:
    RequestReply() = default;
    template<typename Function>
    requires std::invocable<Function, RequestAnswer> RequestReply(
        Function function) // NOLINT(google-explicit-constructor): a callback
        : m_answer(std::move(function))
    {
    }
    template<typename Function>
    requires(std::invocable<Function, RequestStatus> && !std::invocable<Function, RequestAnswer>)
        RequestReply(Function function) // NOLINT(google-explicit-constructor): a callback
        : m_answer([function = std::move(function)](RequestAnswer const& answer) { function(answer.status); })
    {
    }

    void operator()(RequestStatus status, QString const& explanation = {}) const
    {
        if (m_answer)
            m_answer({ status, explanation });
    }

private:
    std::function<void(RequestAnswer const&)> m_answer;
};

// The channel speaks one request and one reply per connection, each a line of UTF-8 ending in
// a line feed: the request is a verb, optionally a space and an argument ("activate",
// "action title-case"); the reply is the decimal RequestStatus ("0"), followed by a second
// line that says why when the request was declined. A verb without a handler is answered 2.
// A few connections are served at a time, and one that has not sent its line within a second
// is closed: idle peers cannot use up the program's descriptors.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // Called once per request; the handler answers through `reply`, at once or later.
    using Reply = RequestReply;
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
    // sendRequest() with the explanation, and a bound on the wait for the running side's
    // socket: 0 tries once, for telling whether any Wordloom runs at all.
    std::optional<RequestAnswer> ask(QString const& verb, QString const& argument, int connectTimeoutMs,
        int replyTimeoutMs = defaultReplyTimeoutMs);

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
