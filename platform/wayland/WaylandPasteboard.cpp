// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandPasteboard.h"

#include "platform/wayland/DataControlClient.h"
#include "platform/x11/FrozenPasteboard.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "text/Utf8.h"

#include <QMetaObject>

#include <algorithm>
#include <array>

namespace wordloom {
namespace {

using Selection = DataControlClient::Selection;

// The representations the reading rules consult; the others are never fetched.
constexpr std::array<std::string_view, 3> fetchedTypes { PasteboardType::string, PasteboardType::rtf,
    PasteboardType::html };

// Wayland clients ask for text by MIME type; X11 clients bridged by XWayland by atom name.
std::vector<std::string> mimeTypesForType(std::string_view type)
{
    if (type == PasteboardType::string)
        return { "text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT" };
    if (type == PasteboardType::html)
        return { "text/html" };
    if (type == PasteboardType::rtf)
        return { "text/rtf", "application/rtf" };
    // A type without a known mapping is offered under its own name.
    return { std::string(type) };
}

} // namespace

WaylandPasteboard::WaylandPasteboard(std::unique_ptr<DataControlClient> client, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
{
    // Calls come from the client's thread, and end before the destructor has gone past its
    // first line; the counter belongs to the main thread.
    m_client->setChangeHandler([this](Selection selection, bool own) {
        // Our own writes are left out because takeString() and clearContents() have already
        // counted them; counting the echo too would move the count twice for one change.
        if (selection == Selection::clipboard && !own)
            QMetaObject::invokeMethod(
                this, [this] { changedElsewhere(); }, Qt::QueuedConnection);
    });
}

WaylandPasteboard::~WaylandPasteboard()
{
    // The order matters: first no new calls may arrive, then the fetch thread must end, since it
    // uses m_client and the deadlines, which are destroyed after this body.
    m_client->setChangeHandler({});
    if (m_fetcher.joinable())
        m_fetcher.join();
}

// The fetch thread reads both values without a lock, so set them before a fetch is started.
void WaylandPasteboard::setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    m_idle = idle;
    m_total = total;
}

void WaylandPasteboard::changedElsewhere()
{
    ++m_changeCount;
    // This call was queued, and we may have written again since. In that case m_written is what
    // the clipboard holds now and has to stay.
    if (!m_client->contents(Selection::clipboard).own)
        m_written.reset();
}

// Runs on the fetch thread or, through currentContents(), on the caller's. It therefore leaves the
// cache members alone and takes the change count as an argument.
std::shared_ptr<FrozenPasteboard> WaylandPasteboard::fetch(std::uint64_t generation, long changeCount)
{
    auto offered = m_client->contents(Selection::clipboard);
    auto types = pasteboardTypesForTargets(offered.mimeTypes);
    std::vector<FrozenPasteboard::Representation> representations;
    for (auto type : fetchedTypes) {
        if (std::ranges::find(types, type) == types.end())
            continue;
        // The first target that can be read and decoded supplies the type; if none can, the type
        // gets no representation.
        for (auto const& target : targetsForPasteboardType(type, offered.mimeTypes)) {
            auto bytes = m_client->receive(Selection::clipboard, generation, target, m_idle, m_total);
            if (!bytes)
                continue;
            FrozenPasteboard::Representation representation { std::string(type), nullptr, nullptr };
            if (type == PasteboardType::string) {
                // Over a pipe the type asked for is the only word on the encoding.
                auto text = decodeTextTarget(target, target, *bytes);
                if (!text)
                    continue;
                representation.text = std::make_shared<std::u16string const>(std::move(*text));
            } else {
                representation.bytes = std::make_shared<std::string const>(std::move(*bytes));
            }
            representations.push_back(std::move(representation));
            break;
        }
    }
    // The types list names what was offered, including types whose bytes were not fetched.
    return std::make_shared<FrozenPasteboard>(std::move(types), std::move(representations), changeCount);
}

// Blocks the caller while another program's contents are read, unless they are already cached for
// this generation. whenReadable() is the way to have them read beforehand.
std::shared_ptr<FrozenPasteboard> WaylandPasteboard::currentContents()
{
    auto now = m_client->contents(Selection::clipboard);
    if (now.own && m_written)
        return m_written;
    if (!m_foreign || m_foreignGeneration != now.generation) {
        m_foreign = fetch(now.generation, m_changeCount);
        m_foreignGeneration = now.generation;
    }
    return m_foreign;
}

// Answered from the offered MIME types alone, without reading any contents.
std::vector<std::string> WaylandPasteboard::types()
{
    auto now = m_client->contents(Selection::clipboard);
    if (now.own && m_written)
        return m_written->types();
    return pasteboardTypesForTargets(now.mimeTypes);
}

std::optional<std::u16string> WaylandPasteboard::stringForType(std::string_view type)
{
    return currentContents()->stringForType(type);
}

std::optional<std::string> WaylandPasteboard::dataForType(std::string_view type)
{
    return currentContents()->dataForType(type);
}

void WaylandPasteboard::clearContents()
{
    m_written.reset();
    m_client->setSelection(Selection::clipboard, {});
    ++m_changeCount;
}

bool WaylandPasteboard::setString(std::u16string_view text, std::string_view type)
{
    return takeString(std::u16string(text), type);
}

bool WaylandPasteboard::takeString(std::u16string text, std::string_view type)
{
    // The bytes are made before text is moved from below. One buffer serves every MIME name: a
    // plain string is offered under four names without four copies.
    auto bytes = std::make_shared<std::string const>(utf8FromUtf16(text));
    DataControlClient::Representations offered;
    for (auto const& mimeType : mimeTypesForType(type))
        offered.emplace_back(mimeType, bytes);
    std::vector<FrozenPasteboard::Representation> representations { { std::string(type),
        std::make_shared<std::u16string const>(std::move(text)), nullptr } };
    ++m_changeCount;
    m_written = std::make_shared<FrozenPasteboard>(
        std::vector<std::string> { std::string(type) }, std::move(representations), m_changeCount);
    bool written = m_client->setSelection(Selection::clipboard, std::move(offered));
    // The count stays raised after a failed write, but m_written must go, or it would pass for
    // contents that were not put on the clipboard.
    if (!written)
        m_written.reset();
    return written;
}

void WaylandPasteboard::whenReadable(std::function<void()> then)
{
    auto now = m_client->contents(Selection::clipboard);
    // Contents already at hand make the callback run at once, inside this call. Otherwise it
    // waits, and one fetch serves all the waiters.
    if ((now.own && m_written) || (m_foreign && m_foreignGeneration == now.generation)) {
        then();
        return;
    }
    m_waiters.push_back(std::move(then));
    if (!m_fetching)
        startFetch();
}

void WaylandPasteboard::startFetch()
{
    // The previous thread's last act was to queue fetched(), so this join is short. It is
    // required, as assigning over a joinable std::thread ends the program.
    if (m_fetcher.joinable())
        m_fetcher.join();
    m_fetching = true;
    auto generation = m_client->contents(Selection::clipboard).generation;
    // The destructor waits for the thread; an answer it leaves queued is dropped with us.
    m_fetcher = std::thread([this, generation, changeCount = m_changeCount] {
        auto contents = fetch(generation, changeCount);
        // Back to the main thread, where the cache and the waiters are used without a lock.
        QMetaObject::invokeMethod(
            this, [this, generation, contents] { fetched(generation, contents); }, Qt::QueuedConnection);
    });
}

void WaylandPasteboard::fetched(std::uint64_t generation, std::shared_ptr<FrozenPasteboard> contents)
{
    m_fetching = false;
    auto now = m_client->contents(Selection::clipboard);
    // For example, a fetch begun for generation 4 that ends at generation 5 is thrown away and
    // started again, with the waiters still queued. If we own the clipboard by now, the result is
    // dropped as well, but the waiters run.
    if (generation != now.generation && !now.own) {
        // Changed while we read: what waits wants the contents as they are now.
        startFetch();
        return;
    }
    if (generation == now.generation) {
        m_foreign = std::move(contents);
        m_foreignGeneration = generation;
    }
    // Moved out first, because a callback may call whenReadable() again and add to m_waiters while
    // this loop runs.
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (auto& then : waiters)
        then();
}

// Never reads from another program: the answer is null until whenReadable() or a read has cached
// the current generation.
std::shared_ptr<Pasteboard> WaylandPasteboard::snapshot()
{
    auto now = m_client->contents(Selection::clipboard);
    if (now.own && m_written)
        return m_written->snapshot();
    if (m_foreign && m_foreignGeneration == now.generation)
        return m_foreign->snapshot();
    return nullptr;
}

} // namespace wordloom
