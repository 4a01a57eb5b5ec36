// SPDX-License-Identifier: MIT
#include "platform/x11/X11Pasteboard.h"

#include "platform/x11/FrozenPasteboard.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/Xcb.h"
#include "text/Utf8.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

// Long enough for Qt to handle the event it was behind on.
constexpr auto refusedWriteRetryDelay = 20ms;

QString mimeTypeForPasteboardType(std::string_view type)
{
    if (type == PasteboardType::string)
        return QStringLiteral("text/plain");
    if (type == PasteboardType::html)
        return QStringLiteral("text/html");
    if (type == PasteboardType::rtf)
        return QStringLiteral("text/rtf");
    return QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
}

std::string toStdString(QByteArray const& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The representations the reading rules consult; the others are never fetched.
constexpr std::array<std::string_view, 3> fetchedTypes { PasteboardType::string, PasteboardType::rtf,
    PasteboardType::html };

std::optional<FrozenPasteboard::Representation> fetchRepresentation(
    X11SelectionReader& reader, std::string_view type, std::vector<std::string> const& targets, bool& stalled)
{
    // A refusal lets the next target of the same type be tried; bytes that arrive decide.
    for (auto const& target : targetsForPasteboardType(type, targets)) {
        auto converted = reader.convert(target);
        if (converted.status == X11SelectionReader::Status::timedOut) {
            stalled = true;
            return std::nullopt;
        }
        if (converted.status != X11SelectionReader::Status::answered)
            continue;
        FrozenPasteboard::Representation representation { std::string(type), nullptr, nullptr };
        if (type == PasteboardType::string) {
            if (auto text = decodeTextTarget(target, converted.propertyType, converted.bytes))
                representation.text = std::make_shared<std::u16string const>(std::move(*text));
        } else {
            representation.bytes = std::make_shared<std::string const>(std::move(converted.bytes));
        }
        return representation;
    }
    return std::nullopt;
}

// Everything of another owner's contents that the program reads, under one deadline.
std::shared_ptr<X11Pasteboard::ForeignContents const> fetchForeign(
    X11SelectionReader& reader, long changeCount)
{
    auto fetched = std::make_shared<X11Pasteboard::ForeignContents>();
    fetched->moment = { reader.owner().value_or(0), changeCount };
    fetched->contents = std::make_shared<FrozenPasteboard>(
        std::vector<std::string> {}, std::vector<FrozenPasteboard::Representation> {}, changeCount);
    if (fetched->moment.owner == 0)
        return fetched;
    reader.beginRead();
    auto list = reader.targets();
    if (list.status != X11SelectionReader::Status::answered) {
        fetched->stalled = list.status == X11SelectionReader::Status::timedOut;
        return fetched;
    }
    auto types = pasteboardTypesForTargets(list.targets);
    std::vector<FrozenPasteboard::Representation> representations;
    for (auto type : fetchedTypes) {
        if (std::ranges::find(types, type) == types.end())
            continue;
        auto representation = fetchRepresentation(reader, type, list.targets, fetched->stalled);
        if (fetched->stalled)
            return fetched;
        if (representation)
            representations.push_back(std::move(*representation));
    }
    fetched->contents
        = std::make_shared<FrozenPasteboard>(std::move(types), std::move(representations), changeCount);
    return fetched;
}

// What Qt serves while we own the clipboard. The texts are shared with our own copy and
// turned into Qt's form only when another program asks: a large write copies nothing.
class WrittenMimeData final : public QMimeData {
public:
    using Representations = std::vector<std::pair<std::string, std::shared_ptr<std::u16string const>>>;

    explicit WrittenMimeData(Representations representations)
        : m_representations(std::move(representations))
    {
    }

    QStringList formats() const override
    {
        QStringList formats;
        for (auto const& [type, text] : m_representations)
            formats << mimeTypeForPasteboardType(type);
        return formats;
    }
    bool hasFormat(QString const& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(QString const& mimeType, QMetaType) const override
    {
        for (auto const& [type, text] : m_representations) {
            if (mimeTypeForPasteboardType(type) != mimeType)
                continue;
            if (type == PasteboardType::string)
                return QString::fromStdU16String(*text);
            auto const bytes = utf8FromUtf16(*text);
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        return {};
    }

private:
    Representations m_representations;
};

} // namespace

// Fetches another owner's contents on a thread of its own, one fetch at a time.
struct X11Pasteboard::Worker {
    using Done = std::function<void(std::uint64_t generation, std::shared_ptr<ForeignContents const>)>;
    struct Job {
        std::uint64_t generation;
        long changeCount;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
    };

    explicit Worker(Done whenDone)
        : done(std::move(whenDone))
        , thread([this] { run(); })
    {
    }
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // A read of a stalling owner would otherwise hold the program's end for its deadline.
        cancelled = true;
        wake.notify_one();
        thread.join();
    }

    void fetch(Job next)
    {
        {
            std::lock_guard lock(mutex);
            job = next;
        }
        wake.notify_one();
    }

    void run()
    {
        X11SelectionReader reader;
        reader.setCancellation(&cancelled);
        for (;;) {
            Job next {};
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || job.has_value(); });
                if (stopping)
                    return;
                next = *job;
                job.reset();
            }
            reader.setDeadlines(next.idle, next.total);
            done(next.generation, fetchForeign(reader, next.changeCount));
        }
    }

    Done done;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> job;
    bool stopping { false };
    std::atomic<bool> cancelled { false };
    std::thread thread;
};

X11Pasteboard::X11Pasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent)
    , m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
    , m_reader(std::make_unique<X11SelectionReader>())
{
    m_worker = std::make_unique<Worker>([this](std::uint64_t generation,
                                            std::shared_ptr<ForeignContents const> fetched) {
        // Runs on the worker; the pasteboard takes the result on its own thread.
        QMetaObject::invokeMethod(
            this, [this, generation, fetched] { foreignFetched(generation, fetched); }, Qt::QueuedConnection);
    });
    if (auto* connection = xcb::qtConnection()) {
        m_qtIdBase = xcb_get_setup(connection)->resource_id_base;
        m_qtIdMask = xcb_get_setup(connection)->resource_id_mask;
    }
    if (!m_clipboard)
        return;
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            noticeChange();
    });
    if (ownsSelection())
        adoptClipboardContents();
}

X11Pasteboard::~X11Pasteboard()
{
    // Nothing the worker sends may arrive once we are gone.
    m_worker.reset();
}

void X11Pasteboard::setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    m_reader->setDeadlines(idle, total);
    m_idle = idle;
    m_total = total;
}

void X11Pasteboard::noticeChange()
{
    ++m_changeCount;
    if (m_writing)
        return;
    if (ownsSelection())
        adoptClipboardContents(); // a copy from one of our own text fields
    else
        m_written.clear();
}

void X11Pasteboard::adoptClipboardContents()
{
    // Only while Qt owns the selection is this Qt's local copy; otherwise it would be a
    // request to the owner, without a deadline.
    m_written.clear();
    if (!m_clipboard->ownsClipboard())
        return;
    QMimeData const* mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;
    if (mime->hasText())
        m_written.emplace_back(
            PasteboardType::string, std::make_shared<std::u16string const>(mime->text().toStdU16String()));
    for (auto const& format : mime->formats()) {
        auto type = pasteboardTypeForTarget(format.toStdString());
        if (!type || *type == PasteboardType::string || !isTextPasteboardType(*type))
            continue;
        if (std::ranges::find(m_written, *type, &Representations::value_type::first) != m_written.end())
            continue;
        if (auto text = utf16FromUtf8(toStdString(mime->data(format))))
            m_written.emplace_back(
                std::move(*type), std::make_shared<std::u16string const>(std::move(*text)));
    }
}

bool X11Pasteboard::isQtWindow(std::uint32_t window) const
{
    return window != 0 && m_qtIdMask != 0 && (window & ~m_qtIdMask) == m_qtIdBase;
}

bool X11Pasteboard::ownsSelection()
{
    if (!m_clipboard)
        return false;
    // Qt learns of a new owner only when its events are handled; the server knows now.
    auto const owner = m_reader->owner();
    if (!owner || m_qtIdMask == 0)
        return m_clipboard->ownsClipboard();
    return isQtWindow(*owner);
}

std::vector<std::string> X11Pasteboard::ownTypes() const
{
    std::vector<std::string> types;
    for (auto const& [type, bytes] : m_written)
        types.push_back(type);
    return types;
}

std::optional<std::u16string> X11Pasteboard::ownString(std::string_view type) const
{
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it == m_written.end())
        return std::nullopt;
    return *it->second;
}

std::optional<std::string> X11Pasteboard::ownData(std::string_view type) const
{
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it == m_written.end())
        return std::nullopt;
    return utf8FromUtf16(*it->second);
}

std::vector<std::string> X11Pasteboard::types()
{
    if (ownsSelection())
        return ownTypes();
    auto foreign = foreignContents();
    return foreign ? foreign->contents->types() : std::vector<std::string> {};
}

std::optional<std::u16string> X11Pasteboard::stringForType(std::string_view type)
{
    if (!isTextPasteboardType(type))
        return std::nullopt;
    if (ownsSelection())
        return ownString(type);
    auto foreign = foreignContents();
    return foreign ? foreign->contents->stringForType(type) : std::nullopt;
}

std::optional<std::string> X11Pasteboard::dataForType(std::string_view type)
{
    if (!isTextPasteboardType(type))
        return std::nullopt;
    if (ownsSelection())
        return ownData(type);
    auto foreign = foreignContents();
    return foreign ? foreign->contents->dataForType(type) : std::nullopt;
}

std::shared_ptr<Pasteboard> X11Pasteboard::snapshot()
{
    if (ownsSelection()) {
        std::vector<FrozenPasteboard::Representation> representations;
        for (auto const& [type, text] : m_written)
            representations.push_back({ type, text, nullptr });
        return std::make_shared<FrozenPasteboard>(ownTypes(), std::move(representations), m_changeCount);
    }
    if (auto foreign = foreignContents())
        return foreign->contents;
    return std::make_shared<FrozenPasteboard>(
        std::vector<std::string> {}, std::vector<FrozenPasteboard::Representation> {}, m_changeCount);
}

std::optional<X11Pasteboard::OwnerMoment> X11Pasteboard::foreignMoment()
{
    auto const owner = m_reader->owner();
    if (!owner || *owner == 0)
        return std::nullopt;
    OwnerMoment const now { *owner, m_changeCount };
    if (m_cleared == now)
        return std::nullopt;
    return now;
}

bool X11Pasteboard::readableNow()
{
    if (ownsSelection())
        return true;
    auto const now = foreignMoment();
    return !now || (m_foreign && m_foreign->moment == *now);
}

// Reads outside whenReadable() wait for the owner here, up to the deadline.
std::shared_ptr<X11Pasteboard::ForeignContents const> X11Pasteboard::foreignContents()
{
    if (m_releasing && m_foreign)
        return m_foreign;
    auto const now = foreignMoment();
    if (!now)
        return nullptr;
    if (m_foreign && m_foreign->moment == *now)
        return m_foreign;
    m_foreign = fetchForeign(*m_reader, m_changeCount);
    return m_foreign;
}

void X11Pasteboard::whenReadable(std::function<void()> then)
{
    if (readableNow()) {
        then();
        return;
    }
    auto const now = foreignMoment();
    bool const fetchingThis = m_fetching && now && *m_fetching == *now;
    m_waiters.push_back({ fetchingThis ? m_started : m_started + 1, std::move(then) });
    if (fetchingThis)
        return;
    if (m_fetching)
        m_fetchAgain = true;
    else
        startFetch();
}

void X11Pasteboard::startFetch()
{
    m_fetching = foreignMoment().value_or(OwnerMoment { 0, m_changeCount });
    m_worker->fetch({ ++m_started, m_changeCount, m_idle, m_total });
}

void X11Pasteboard::foreignFetched(std::uint64_t generation, std::shared_ptr<ForeignContents const> fetched)
{
    m_fetching.reset();
    // The latest word of the owner, even when the clipboard has moved on since: a waiter it
    // releases reads this, and a later read fetches again.
    m_foreign = std::move(fetched);
    std::vector<Waiter> released;
    std::vector<Waiter> waiting;
    for (auto& waiter : m_waiters)
        (waiter.generation <= generation ? released : waiting).push_back(std::move(waiter));
    m_waiters = std::move(waiting);
    if (m_fetchAgain || !m_waiters.empty()) {
        m_fetchAgain = false;
        startFetch();
    }
    for (auto& waiter : released) {
        m_releasing = true;
        waiter.then();
        m_releasing = false;
    }
}

void X11Pasteboard::clearContents()
{
    m_refusedWrite.reset();
    settleWrite(false);
    m_written.clear();
    ++m_changeCount;
    if (ownsSelection()) {
        m_writing = true;
        m_clipboard->clear(QClipboard::Clipboard);
        m_writing = false;
        return;
    }
    // Taking the selection away from another owner here would stamp it with the server's
    // time, newer than Qt's, and Qt's next claim would be refused; QClipboard::clear() would
    // ask that owner for its formats first, which freezes on a stalled owner. So its contents
    // are only dropped from our view, and the next write takes the selection.
    if (auto owner = m_reader->owner(); owner && *owner != 0)
        m_cleared = OwnerMoment { *owner, m_changeCount };
}

bool X11Pasteboard::setString(std::u16string_view text, std::string_view type)
{
    return takeString(std::u16string(text), type);
}

bool X11Pasteboard::takeString(std::u16string text, std::string_view type)
{
    if (!m_clipboard)
        return false;
    m_refusedWrite.reset();
    settleWrite(false);
    // Taking the selection drops whatever another owner offered.
    if (!ownsSelection())
        m_written.clear();
    auto shared = std::make_shared<std::u16string const>(std::move(text));
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it != m_written.end())
        it->second = std::move(shared);
    else
        m_written.emplace_back(std::string(type), std::move(shared));
    publishWritten();
    ++m_changeCount;
    m_cleared.reset();
    m_lastWriteTaken = ownsSelection();
    if (m_lastWriteTaken) {
        m_foreign.reset(); // its memory, up to a whole large text, is no longer needed
        return true;
    }
    // Qt dates its claim by the last event it has handled. A copy elsewhere that Qt has not
    // heard of yet is newer, so the server kept that one although ours came later. Once Qt has
    // handled that copy its clock is past it: claim again then, unless yet another copy came.
    if (auto owner = m_reader->owner(); owner && *owner != 0) {
        m_refusedWrite = RefusedWrite { *owner, std::move(m_written) };
        QTimer::singleShot(refusedWriteRetryDelay, this, &X11Pasteboard::retryRefusedWrite);
    }
    m_written.clear();
    return false;
}

void X11Pasteboard::retryRefusedWrite()
{
    if (!m_refusedWrite)
        return;
    auto refused = std::move(*m_refusedWrite);
    m_refusedWrite.reset();
    if (m_reader->owner() != refused.owner) {
        settleWrite(false);
        return;
    }
    m_written = std::move(refused.written);
    publishWritten();
    ++m_changeCount;
    m_lastWriteTaken = ownsSelection();
    if (!m_lastWriteTaken)
        m_written.clear();
    settleWrite(m_lastWriteTaken);
}

void X11Pasteboard::whenWriteSettled(std::function<void(bool written)> then)
{
    if (m_refusedWrite) {
        m_settleWaiters.push_back(std::move(then));
        return;
    }
    then(m_lastWriteTaken);
}

void X11Pasteboard::settleWrite(bool written)
{
    auto waiters = std::move(m_settleWaiters);
    m_settleWaiters.clear();
    for (auto& waiter : waiters)
        waiter(written);
}

void X11Pasteboard::publishWritten()
{
    m_writing = true;
    m_clipboard->setMimeData(new WrittenMimeData(m_written), QClipboard::Clipboard);
    m_writing = false;
}

} // namespace wordloom
