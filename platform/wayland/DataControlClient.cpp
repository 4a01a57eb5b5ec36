// SPDX-License-Identifier: MIT
#include "platform/wayland/DataControlClient.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace wordloom {

namespace {

using Clock = std::chrono::steady_clock;

// ext-data-control-v1 is the wlr protocol made standard: the same messages in the same order,
// so one set of proxies speaks both; only the name the manager is bound by differs.
wl_interface const extManagerInterface {
    "ext_data_control_manager_v1",
    1,
    zwlr_data_control_manager_v1_interface.method_count,
    zwlr_data_control_manager_v1_interface.methods,
    zwlr_data_control_manager_v1_interface.event_count,
    zwlr_data_control_manager_v1_interface.events,
};

// A send the owner of a selection still has to finish: the reader may be slower than us.
struct PendingWrite {
    // Owned by this entry. continueWrites closes it after the last byte and sets it to -1, which
    // marks the entry for removal.
    int fd;
    // Shared with the side's representations, so a send under way keeps its bytes when the
    // selection is replaced or cancelled.
    std::shared_ptr<std::string const> bytes;
    std::size_t written { 0 };
};

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

// What the client's thread and its callers share. Callers hand work over as tasks through `post`;
// the thread runs them, dispatches the compositor's events and feeds the pending sends.
struct DataControlClient::State {
    struct Side {
        // Null while the selection is empty. Destroyed when the next selection event replaces it,
        // or with the client.
        zwlr_data_control_offer_v1* offer { nullptr };
        std::vector<std::string> mimeTypes;
        std::uint64_t generation { 0 };
        // Our source while it holds the selection, with what it offers.
        zwlr_data_control_source_v1* source { nullptr };
        Representations representations;
        // Selection events still to come for our own writes.
        int echoesExpected { 0 };
    };

    wl_display* display { nullptr };
    wl_registry* registry { nullptr };
    wl_seat* seat { nullptr };
    zwlr_data_control_manager_v1* manager { nullptr };
    zwlr_data_control_device_v1* device { nullptr };
    bool ext { false };
    std::uint32_t managerVersion { 0 };

    // Guards the sides, the introduced offers, the tasks and both flags. The handler is called
    // without it, so a handler may ask for `contents`.
    mutable std::mutex mutex;
    Side sides[2];
    // Offers announced but not yet named by a selection event, with the types collected so far.
    // selectionChanged moves an entry over to its side.
    std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> introducedOffers;
    std::deque<std::function<void()>> tasks;
    bool stopping { false };
    bool connected { true };

    // Held during the handler's call, which is what makes setChangeHandler wait. A handler that
    // called setChangeHandler itself would lock it twice.
    std::mutex handlerMutex;
    ChangeHandler handler;

    // Belongs to the client's thread until the destructor has joined it, so it needs no lock.
    std::vector<PendingWrite> writes;
    // The loop polls the first end; a byte written to the second ends its sleep.
    int wake[2] { -1, -1 };
    std::thread thread;

    Side& side(Selection selection) { return sides[selection == Selection::clipboard ? 0 : 1]; }
    Side const& side(Selection selection) const { return sides[selection == Selection::clipboard ? 0 : 1]; }

    // The ext protocol has the primary selection from its first version, the wlr one from its
    // second.
    bool primaryOffered() const { return ext || managerVersion >= 2; }

    // The task is queued before the byte is written, so the loop finds it once awake. The pipe
    // does not block: when it is full the write fails, but the bytes already in it wake the loop
    // just as well, so the result can be ignored.
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        char byte = 1;
        [[maybe_unused]] auto ignored = ::write(wake[1], &byte, 1);
    }

    void notify(Selection selection, bool own)
    {
        std::lock_guard lock(handlerMutex);
        if (handler)
            handler(selection, own);
    }

    // Runs for each selection event, with a null offer when the selection is empty. It swaps in
    // the offer and its types under the lock and calls the handler after letting go, so the
    // handler already sees the new state.
    void selectionChanged(Selection which, zwlr_data_control_offer_v1* offer)
    {
        bool own = false;
        {
            std::lock_guard lock(mutex);
            Side& s = side(which);
            if (s.offer)
                zwlr_data_control_offer_v1_destroy(s.offer);
            s.offer = offer;
            s.mimeTypes.clear();
            if (auto introduced = introducedOffers.find(offer); introduced != introducedOffers.end()) {
                s.mimeTypes = std::move(introduced->second);
                introducedOffers.erase(introduced);
            }
            // Moves on for an empty selection too: a `receive` for generation 4 gives up once an
            // event has made it 5.
            ++s.generation;
            // Counts off our own writes. After two in a row the count is 2, and the next two
            // events report `own`. With no source, as after a clearing, the event is not reported
            // as ours.
            if (s.source && s.echoesExpected > 0) {
                --s.echoesExpected;
                own = true;
            }
        }
        notify(which, own);
    }

    // The caller holds `mutex`. Null when neither side has this source.
    Side* sideOfSource(zwlr_data_control_source_v1* source)
    {
        for (auto& s : sides) {
            if (s.source == source)
                return &s;
        }
        return nullptr;
    }

    // A reader wants one type of our contents, and `fd` is ours to close: at once when the type is
    // not held, so the reader sees an empty end, otherwise in continueWrites after the last byte.
    void send(zwlr_data_control_source_v1* source, char const* mimeType, int fd)
    {
        std::shared_ptr<std::string const> bytes;
        {
            std::lock_guard lock(mutex);
            if (Side* s = sideOfSource(source)) {
                for (auto const& [type, data] : s->representations) {
                    if (type == mimeType)
                        bytes = data;
                }
            }
        }
        if (!bytes) {
            closeQuietly(fd);
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Only queued here; the loop writes. The descriptor no longer blocks, or one slow reader
        // would hold up all events and tasks on this thread.
        writes.push_back({ .fd = fd, .bytes = std::move(bytes) });
    }

    // The compositor has ended our ownership. Sends already queued go on, since they hold their
    // own share of the bytes.
    void cancelled(zwlr_data_control_source_v1* source)
    {
        {
            std::lock_guard lock(mutex);
            if (Side* s = sideOfSource(source)) {
                s->source = nullptr;
                s->representations.clear();
                // A count left over would add to that of the next write and make a later foreign
                // change look like ours.
                s->echoesExpected = 0;
            }
        }
        zwlr_data_control_source_v1_destroy(source);
    }

    // Gives each send as much as its pipe takes now. If a pipe takes 65536 of 100000 bytes, the
    // next write answers EAGAIN, `written` stays at 65536, and the other 34464 go out on later
    // passes. A send of no bytes is finished at once.
    void continueWrites()
    {
        for (auto& pending : writes) {
            while (pending.written < pending.bytes->size()) {
                auto n = ::write(pending.fd, pending.bytes->data() + pending.written,
                    pending.bytes->size() - pending.written);
                if (n > 0) {
                    pending.written += static_cast<std::size_t>(n);
                    continue;
                }
                // Leaves the inner loop only, so the next send gets its turn.
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                // The reader went away (EPIPE): nothing more to send.
                pending.written = pending.bytes->size();
            }
            if (pending.written >= pending.bytes->size()) {
                // Closing is what tells the reader that the contents are complete.
                closeQuietly(pending.fd);
                pending.fd = -1;
            }
        }
        std::erase_if(writes, [](PendingWrite const& pending) { return pending.fd < 0; });
    }

    // Takes the whole queue under the lock and runs it without, because the tasks lock `mutex`
    // themselves. What is posted meanwhile waits for the next pass.
    void runTasks()
    {
        std::deque<std::function<void()>> due;
        {
            std::lock_guard lock(mutex);
            due.swap(tasks);
        }
        for (auto& task : due)
            task();
    }

    void loop();
};

namespace {

// Comes once per type, after the offer was announced and before the selection event that names it,
// so the list keeps the order of arrival.
void offerMimeType(void* data, zwlr_data_control_offer_v1* offer, char const* mimeType)
{
    auto* state = static_cast<DataControlClient::State*>(data);
    std::lock_guard lock(state->mutex);
    state->introducedOffers[offer].emplace_back(mimeType);
}

zwlr_data_control_offer_v1_listener const offerListener { .offer = offerMimeType };

void deviceDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* state = static_cast<DataControlClient::State*>(data);
    {
        std::lock_guard lock(state->mutex);
        // Makes the entry even if no type follows, so that the destructor can find the offer and
        // destroy it.
        state->introducedOffers[offer];
    }
    // Attached at once, since the type events follow directly and would be dropped without a
    // listener.
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, state);
}

void deviceSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    static_cast<DataControlClient::State*>(data)->selectionChanged(
        DataControlClient::Selection::clipboard, offer);
}

void devicePrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    static_cast<DataControlClient::State*>(data)->selectionChanged(
        DataControlClient::Selection::primary, offer);
}

void deviceFinished(void* data, zwlr_data_control_device_v1*)
{
    auto* state = static_cast<DataControlClient::State*>(data);
    std::lock_guard lock(state->mutex);
    // From now on `receive` and `setSelection` refuse at their first check.
    state->connected = false;
}

zwlr_data_control_device_v1_listener const deviceListener {
    .data_offer = deviceDataOffer,
    .selection = deviceSelection,
    .finished = deviceFinished,
    .primary_selection = devicePrimarySelection,
};

void sourceSend(void* data, zwlr_data_control_source_v1* source, char const* mimeType, int fd)
{
    static_cast<DataControlClient::State*>(data)->send(source, mimeType, fd);
}

void sourceCancelled(void* data, zwlr_data_control_source_v1* source)
{
    static_cast<DataControlClient::State*>(data)->cancelled(source);
}

zwlr_data_control_source_v1_listener const sourceListener { .send = sourceSend,
    .cancelled = sourceCancelled };

// Keeps the first seat. The ext manager wins in either order: announced after the wlr one it
// replaces it, announced before it keeps the last branch from being taken.
void registryGlobal(
    void* data, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t version)
{
    auto* state = static_cast<DataControlClient::State*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !state->seat) {
        state->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, extManagerInterface.name) == 0) {
        if (state->manager)
            zwlr_data_control_manager_v1_destroy(state->manager);
        state->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &extManagerInterface, 1));
        state->ext = true;
        // primaryOffered goes by `ext` here, so version 1 does not rule out the primary selection.
        state->managerVersion = 1;
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && !state->ext) {
        // Binds no higher than 2 and no higher than the compositor has: an announced 1 gives 1, an
        // announced 3 gives 2.
        state->managerVersion = std::min<std::uint32_t>(version, 2);
        state->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, state->managerVersion));
    }
}

void registryGlobalRemove(void*, wl_registry*, std::uint32_t) { }

wl_registry_listener const registryListener { .global = registryGlobal,
    .global_remove = registryGlobalRemove };

} // namespace

// Each pass runs the tasks, sends out the requests, sleeps until the compositor, a caller or a
// reader's pipe needs it, then dispatches events and continues the sends. It ends on `stopping`, a
// failed poll or a lost connection.
void DataControlClient::State::loop()
{
    // A reader that leaves before the end of a send must cost an EPIPE, not the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    while (true) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
        }
        runTasks();
        // libwayland lets a thread prepare a read only when its queue is empty, so waiting events
        // go first. After success each path has to end in read_events or cancel_read.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        // Requests are only buffered until flushed; sleeping first could mean waiting for an
        // answer to something never sent.
        wl_display_flush(display);

        // The first two places are fixed, because the code below reads fds[0] and fds[1]. The
        // sends come after them merely to end the sleep: continueWrites tries each one whatever
        // poll said of it.
        std::vector<pollfd> fds { { wl_display_get_fd(display), POLLIN, 0 }, { wake[0], POLLIN, 0 } };
        for (auto const& pending : writes)
            fds.push_back({ pending.fd, POLLOUT, 0 });
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            break;
        }
        if (fds[0].revents & POLLIN)
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
        wl_display_dispatch_pending(display);
        if (fds[1].revents & POLLIN) {
            char drained[64];
            // The number of bytes does not matter, as the next pass runs every queued task. Any
            // beyond 64 only make the next poll return at once.
            [[maybe_unused]] auto ignored = ::read(wake[0], drained, sizeof drained);
        }
        continueWrites();
        // Consumes the SIGPIPE a vanished reader left pending on this thread.
        timespec now {};
        while (sigtimedwait(&pipeSignal, nullptr, &now) > 0) { }
        if (wl_display_get_error(display) != 0 || (fds[0].revents & (POLLHUP | POLLERR))) {
            std::lock_guard lock(mutex);
            connected = false;
            break;
        }
    }
    // Whoever still waits on a task hears that it will not run.
    std::lock_guard lock(mutex);
    connected = false;
    tasks.clear();
}

// Makes two round trips on the caller's thread, the first for the seat and the manager, the second
// for the current selection. The thread starts last, so nobody else dispatches until then. Once
// the client exists, an early return cleans up through its destructor.
std::unique_ptr<DataControlClient> DataControlClient::connect(std::string const& display)
{
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (!state->display)
        return nullptr;
    auto client = std::unique_ptr<DataControlClient>(new DataControlClient(std::move(state)));
    State& s = *client->m_state;
    s.registry = wl_display_get_registry(s.display);
    wl_registry_add_listener(s.registry, &registryListener, &s);
    if (wl_display_roundtrip(s.display) < 0 || !s.seat || !s.manager)
        return nullptr;
    s.device = zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    zwlr_data_control_device_v1_add_listener(s.device, &deviceListener, &s);
    // The first selection events come with the device: the contents are known from the start.
    if (wl_display_roundtrip(s.display) < 0)
        return nullptr;
    if (::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // The state stays at its place on the heap when the client's pointer moves, and the destructor
    // joins the thread before freeing it, so the reference holds.
    s.thread = std::thread([&s] { s.loop(); });
    return client;
}

DataControlClient::DataControlClient(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

// Joins the thread first; after that nothing else uses the state and no lock is needed. A handler
// must not destroy the client, since a thread cannot join itself. A half-built client from
// `connect` passes too: its thread never started and what it lacks is null or -1.
DataControlClient::~DataControlClient()
{
    State& s = *m_state;
    if (s.thread.joinable()) {
        {
            std::lock_guard lock(s.mutex);
            s.stopping = true;
        }
        char byte = 1;
        [[maybe_unused]] auto ignored = ::write(s.wake[1], &byte, 1);
        s.thread.join();
    }
    for (auto& pending : s.writes)
        closeQuietly(pending.fd);
    for (auto& side : s.sides) {
        if (side.offer)
            zwlr_data_control_offer_v1_destroy(side.offer);
        if (side.source)
            zwlr_data_control_source_v1_destroy(side.source);
    }
    // Offers that no selection event has named yet.
    for (auto& [offer, types] : s.introducedOffers)
        zwlr_data_control_offer_v1_destroy(offer);
    if (s.device)
        zwlr_data_control_device_v1_destroy(s.device);
    if (s.manager)
        zwlr_data_control_manager_v1_destroy(s.manager);
    if (s.seat)
        wl_seat_destroy(s.seat);
    if (s.registry)
        wl_registry_destroy(s.registry);
    // The proxies belong to this connection, so it closes after all of them.
    if (s.display)
        wl_display_disconnect(s.display);
    closeQuietly(s.wake[0]);
    closeQuietly(s.wake[1]);
}

std::string DataControlClient::protocolName() const
{
    return m_state->ext ? "ext-data-control" : "wlr-data-control";
}

bool DataControlClient::offersPrimarySelection() const
{
    return m_state->primaryOffered();
}

// Copies everything under one lock, so the types belong to the generation returned with them,
// which is the one to give to `receive`.
DataControlClient::Contents DataControlClient::contents(Selection selection) const
{
    std::lock_guard lock(m_state->mutex);
    auto const& s = m_state->side(selection);
    return { .generation = s.generation, .mimeTypes = s.mimeTypes, .own = s.source != nullptr };
}

// Our own contents come from memory. For others the client's thread sends the request with the
// write end of a pipe, and the caller's thread reads the other end. A handler must not ask for
// foreign contents here, because it would block the thread that has to run the task.
std::optional<std::string> DataControlClient::receive(Selection selection, std::uint64_t generation,
    std::string const& mimeType, std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    State& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        auto const& side = s.side(selection);
        if (side.generation != generation || !s.connected)
            return std::nullopt;
        if (std::find(side.mimeTypes.begin(), side.mimeTypes.end(), mimeType) == side.mimeTypes.end())
            return std::nullopt;
        // Asking the compositor for our own contents would only bring them back through a pipe.
        if (side.source) {
            for (auto const& [type, bytes] : side.representations) {
                if (type == mimeType)
                    return *bytes;
            }
            return std::nullopt;
        }
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    int readEnd = pipeEnds[0];
    int writeEnd = pipeEnds[1];
    auto asked = std::make_shared<std::promise<bool>>();
    auto answer = asked->get_future();
    s.post([&s, selection, generation, mimeType, writeEnd, asked] {
        bool sent = false;
        {
            std::lock_guard lock(s.mutex);
            auto& side = s.side(selection);
            // Checked again, because the selection may have changed between the first check and
            // this task's turn.
            if (side.generation == generation && side.offer) {
                zwlr_data_control_offer_v1_receive(side.offer, mimeType.c_str(), writeEnd);
                sent = true;
            }
        }
        // The request took a copy of the descriptor; ours would keep the pipe from ending.
        ::close(writeEnd);
        wl_display_flush(s.display);
        asked->set_value(sent);
    });
    // One deadline covers both the wait for the task and the reading.
    auto const deadline = Clock::now() + total;
    if (answer.wait_until(deadline) != std::future_status::ready || !answer.get()) {
        // The task may still run later and close the write end itself.
        ::close(readEnd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd { readEnd, POLLIN, 0 };
        // Waits for the shorter of the two limits: with `idle` at 500 ms and 200 ms left in total,
        // it waits 200 ms.
        int ready = ::poll(&fd, 1, static_cast<int>(std::min(left, idle).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        auto n = ::read(readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        // The end of the pipe is the only success. A timeout or an error drops the bytes read so
        // far, while an owner that sends nothing and closes gives an empty string.
        if (n == 0) {
            ::close(readEnd);
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(readEnd);
    return std::nullopt;
}

// The work is one task on the client's thread, so no event for the new source can be dispatched
// before the side knows it. The caller waits for that task, so a handler, which runs on the same
// thread, must not call this.
bool DataControlClient::setSelection(Selection selection, Representations representations)
{
    State& s = *m_state;
    if (selection == Selection::primary && !s.primaryOffered())
        return false;
    {
        std::lock_guard lock(s.mutex);
        if (!s.connected)
            return false;
    }
    auto done = std::make_shared<std::promise<bool>>();
    auto settled = done->get_future();
    s.post([&s, selection, representations = std::move(representations), done]() mutable {
        zwlr_data_control_source_v1* source = nullptr;
        // With nothing to offer the source stays null, and setting a null source clears the
        // selection.
        if (!representations.empty()) {
            source = zwlr_data_control_manager_v1_create_data_source(s.manager);
            zwlr_data_control_source_v1_add_listener(source, &sourceListener, &s);
            for (auto const& [type, bytes] : representations)
                zwlr_data_control_source_v1_offer(source, type.c_str());
        }
        zwlr_data_control_source_v1* replaced = nullptr;
        {
            std::lock_guard lock(s.mutex);
            auto& side = s.side(selection);
            // Destroyed only after the new source was set, so our own replacement leaves no gap
            // without an owner. No `cancelled` reaches a destroyed source, hence its fields are
            // overwritten here.
            replaced = side.source;
            side.source = source;
            side.representations = source ? std::move(representations) : Representations {};
            side.echoesExpected = source ? side.echoesExpected + 1 : 0;
        }
        if (selection == Selection::clipboard)
            zwlr_data_control_device_v1_set_selection(s.device, source);
        else
            zwlr_data_control_device_v1_set_primary_selection(s.device, source);
        if (replaced)
            zwlr_data_control_source_v1_destroy(replaced);
        // EAGAIN means that the socket is full for now; the loop's next flush carries on with the
        // rest.
        done->set_value(wl_display_flush(s.display) >= 0 || errno == EAGAIN);
    });
    using namespace std::chrono_literals;
    // False after two seconds does not withdraw the task, which may still run later.
    return settled.wait_for(2s) == std::future_status::ready && settled.get();
}

void DataControlClient::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard lock(m_state->handlerMutex);
    m_state->handler = std::move(handler);
}

} // namespace wordloom
