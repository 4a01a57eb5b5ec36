// SPDX-License-Identifier: MIT
#include "shell/SingleInstance.h"

#include "shell/LocalListener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace wordloom {

namespace {

constexpr int defaultConnectTimeoutMs = 4000;
constexpr int connectWaitMs = 50;
// A request is one short line; a peer that sends more, or nothing, is not one of ours.
constexpr qsizetype maximumRequestBytes = 4096;
// The asking side's patience for handing over its line and for the explanation.
constexpr int sendTimeoutMs = 5000;
QString const activateVerb = QStringLiteral("activate");
char const* const requestProperty = "wordloomRequest";

QByteArray answerLines(RequestAnswer const& answer)
{
    auto lines = QByteArray::number(static_cast<int>(answer.status)) + '\n';
    auto explanation = answer.explanation.simplified();
    if (!explanation.isEmpty())
        lines += explanation.toUtf8().left(maximumRequestBytes) + '\n';
    return lines;
}

std::optional<RequestStatus> parseStatus(QByteArray line)
{
    bool ok = false;
    auto value = line.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (value) {
    case static_cast<int>(RequestStatus::carriedOut):
        return RequestStatus::carriedOut;
    case static_cast<int>(RequestStatus::declined):
        return RequestStatus::declined;
    case static_cast<int>(RequestStatus::unknown):
        return RequestStatus::unknown;
    default:
        return std::nullopt;
    }
}

// A real folder (not a link) of this user that no one else may enter.
bool isPrivateFolder(QByteArray const& path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 07777) == 0700;
}

// Our own folder that no one else could write into (earlier versions made it 0755) is closed
// to them and kept; anything else is left as it is.
void closeOwnFolder(QByteArray const& path)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 022) == 0)
        ::chmod(path.constData(), 0700);
}

} // namespace

SingleInstance::SingleInstance(QString const& name, QObject* parent)
    : QObject(parent)
    , m_folder(runtimeFolder())
    , m_socketPath(m_folder + QLatin1Char('/') + name + QStringLiteral(".socket"))
    , m_lock(std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + name + QStringLiteral(".lock")))
{
    setRequestHandler(activateVerb, [this](QString const&, Reply reply) {
        Q_EMIT anotherStartRequested();
        reply(RequestStatus::carriedOut);
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::runtimeFolder()
{
    auto folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return privateFolder(QDir::tempPath() + QStringLiteral("/wordloom-") + QString::number(::geteuid()));
}

QString SingleInstance::privateFolder(QString const& wanted)
{
    QByteArray path = QFile::encodeName(wanted);
    ::mkdir(path.constData(), 0700);
    closeOwnFolder(path);
    if (isPrivateFolder(path))
        return wanted;
    // Another user's folder, a link, or a folder open to others: whoever made it could keep
    // us from starting or receive the hand-over. A fresh one of our own instead; a later start
    // then cannot find this one, which is the lesser harm.
    QByteArray fresh = path + "-XXXXXX";
    if (::mkdtemp(fresh.data()))
        return QFile::decodeName(fresh);
    return wanted;
}

bool SingleInstance::claim()
{
    // A lock left by a process that died is stale and taken over.
    if (!m_lock->tryLock(0))
        return false;

    m_listener = std::make_unique<LocalListener>(m_socketPath, maximumConnections);
    connect(m_listener.get(), &LocalListener::newConnection, this, &SingleInstance::serve);
    // Without the socket we still run alone: the lock keeps later starts away, and the
    // listener keeps trying.
    m_listener->listen();
    return true;
}

void SingleInstance::setRequestHandler(QString const& verb, RequestHandler handler)
{
    m_handlers.insert(verb, std::move(handler));
}

void SingleInstance::dispatch(QString const& verb, QString const& argument, Reply reply)
{
    auto handler = m_handlers.constFind(verb);
    if (handler == m_handlers.constEnd()) {
        reply(RequestStatus::unknown);
        return;
    }
    (*handler)(argument, std::move(reply));
}

void SingleInstance::serve(QLocalSocket* socket)
{
    auto hasRequest = [socket] { return !socket->property(requestProperty).isNull(); };
    // A peer that never finishes its line is dropped. An event loop held up by other work may
    // see the timer before the line that came in time: what is waiting is read first.
    QTimer::singleShot(requestTimeoutMs, socket, [socket, hasRequest] {
        if (!hasRequest())
            socket->waitForReadyRead(0);
        if (!hasRequest()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    if (!socket->property(requestProperty).isNull())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumRequestBytes) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    auto line = QString::fromUtf8(socket->readLine(maximumRequestBytes)).trimmed();
    socket->setProperty(requestProperty, line);
    auto space = line.indexOf(QLatin1Char(' '));
    auto verb = space < 0 ? line : line.left(space);
    auto argument = space < 0 ? QString() : line.mid(space + 1);
    QPointer<QLocalSocket> guarded(socket);
    dispatch(verb, argument, [guarded](RequestAnswer const& answer) {
        if (!guarded)
            return;
        guarded->write(answerLines(answer));
        guarded->flush();
        guarded->disconnectFromServer();
    });
}

// The running instance may still be starting up, so its socket can appear a little later.
std::optional<RequestStatus> SingleInstance::sendRequest(
    QString const& verb, QString const& argument, int replyTimeoutMs)
{
    auto answer = ask(verb, argument, defaultConnectTimeoutMs, replyTimeoutMs);
    if (!answer)
        return std::nullopt;
    return answer->status;
}

namespace {

bool connectToRunning(QLocalSocket& socket, QString const& path, int connectTimeoutMs)
{
    QElapsedTimer connecting;
    connecting.start();
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(connectWaitMs))
            return true;
        if (connecting.elapsed() >= connectTimeoutMs)
            return false;
        QThread::msleep(connectWaitMs);
    }
}

struct Exchange {
    std::optional<RequestAnswer> answer;
    // Closed before a byte of answer: the running one had no room for us and never read the
    // request, so asking again cannot carry it out twice.
    bool refused { false };
};

Exchange exchange(QLocalSocket& socket, QByteArray const& request, int replyTimeoutMs)
{
    socket.write(request);
    bool written = socket.waitForBytesWritten(sendTimeoutMs);
    QElapsedTimer waited;
    waited.start();
    while (written && !socket.canReadLine()) {
        auto left = replyTimeoutMs - static_cast<int>(waited.elapsed());
        if (left <= 0 || socket.state() != QLocalSocket::ConnectedState || !socket.waitForReadyRead(left))
            break;
    }
    if (!socket.canReadLine())
        return { std::nullopt,
            socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0 };
    auto status = parseStatus(socket.readLine());
    if (!status)
        return {};
    RequestAnswer answer { *status, {} };
    // The explanation follows at once, or the running side has closed the connection.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
        && socket.waitForReadyRead(sendTimeoutMs)) { }
    if (socket.canReadLine())
        answer.explanation = QString::fromUtf8(socket.readLine(maximumRequestBytes)).trimmed();
    return { answer };
}

} // namespace

std::optional<RequestAnswer> SingleInstance::ask(
    QString const& verb, QString const& argument, int connectTimeoutMs, int replyTimeoutMs)
{
    if (verb.contains(QLatin1Char('\n')) || verb.contains(QLatin1Char(' '))
        || argument.contains(QLatin1Char('\n')))
        return RequestAnswer { RequestStatus::unknown, {} };
    auto request = verb.toUtf8();
    if (!argument.isEmpty())
        request += ' ' + argument.toUtf8();
    request += '\n';

    // Idle connections of others hold the few places for a second at most.
    QElapsedTimer trying;
    trying.start();
    for (;;) {
        QLocalSocket socket;
        if (!connectToRunning(socket, m_socketPath, connectTimeoutMs))
            return std::nullopt;
        auto outcome = exchange(socket, request, replyTimeoutMs);
        if (!outcome.refused || trying.elapsed() > 3 * requestTimeoutMs)
            return outcome.answer;
        QThread::msleep(connectWaitMs);
    }
}

} // namespace wordloom
