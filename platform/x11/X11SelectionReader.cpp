// SPDX-License-Identifier: MIT
#include "platform/x11/X11SelectionReader.h"

#include "platform/x11/Xcb.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace wordloom {
namespace {

using Clock = std::chrono::steady_clock;

using xcb::Reply;

// More than any property can hold: one request reads all of it.
constexpr std::uint32_t wholeProperty = UINT32_MAX / 4;
// An INCR announcement's size is only a lower bound from the owner; do not trust it further.
constexpr std::size_t largestReservation = std::size_t { 256 } << 20;

} // namespace

// State of one private X connection: an unmapped window that receives the converted data, the
// atoms a transfer compares against, and the names learnt so far. Replacing the object discards
// the events still queued for an abandoned transfer.
struct X11SelectionReader::Connection {
    xcb::Connection own;
    // Initialised from own, so own has to stay declared before it.
    xcb_connection_t* xcb { own.get() };
    xcb_window_t window { XCB_NONE };
    xcb_atom_t selection { XCB_NONE };
    xcb_atom_t targets { XCB_NONE };
    xcb_atom_t incr { XCB_NONE };
    xcb_atom_t property { XCB_NONE };
    // The two maps mirror each other and last as long as the connection, which spares repeated
    // round trips for the same atoms.
    std::unordered_map<xcb_atom_t, std::string> namesByAtom;
    std::unordered_map<std::string, xcb_atom_t> atomsByName;

    bool open(Selection which);
    xcb_atom_t intern(std::string_view name, bool onlyIfExists);
    std::string const& nameOf(xcb_atom_t atom);
    std::vector<std::string> namesOf(std::span<xcb_atom_t const> atoms);
    Reply<xcb_generic_event_t> nextEvent(Clock::time_point deadline, std::atomic<bool> const* cancelled);
    Reply<xcb_get_property_reply_t> takeProperty();
};

bool X11SelectionReader::Connection::open(Selection which)
{
    if (!own.isOpen())
        return false;
    auto* screen = own.screen();

    window = xcb_generate_id(xcb);
    std::uint32_t const eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Property changes are selected at creation because an INCR transfer announces each piece only
    // through such an event on this window.
    xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    // PRIMARY is predefined by the X protocol, while CLIPBOARD has to be interned by name.
    selection = which == Selection::primary ? xcb_atom_t { XCB_ATOM_PRIMARY } : intern("CLIPBOARD", false);
    targets = intern("TARGETS", false);
    incr = intern("INCR", false);
    property = intern("WORDLOOM_CLIPBOARD_TRANSFER", false);
    return selection != XCB_NONE && targets != XCB_NONE && incr != XCB_NONE && property != XCB_NONE;
}

xcb_atom_t X11SelectionReader::Connection::intern(std::string_view name, bool onlyIfExists)
{
    std::string key(name);
    if (auto it = atomsByName.find(key); it != atomsByName.end())
        return it->second;
    // A failed lookup is not cached, so a name unknown now is asked for again next time, when some
    // client may have created it.
    auto const atom = xcb::internAtom(xcb, name, onlyIfExists);
    if (atom == XCB_NONE)
        return XCB_NONE;
    atomsByName.emplace(key, atom);
    namesByAtom.emplace(atom, key);
    return atom;
}

std::string const& X11SelectionReader::Connection::nameOf(xcb_atom_t atom)
{
    namesOf(std::span(&atom, 1));
    // Gives an empty string if the server did not name the atom. The reference stays good while
    // the map grows, because unordered_map never moves its elements.
    return namesByAtom[atom];
}

std::vector<std::string> X11SelectionReader::Connection::namesOf(std::span<xcb_atom_t const> atoms)
{
    // All unknown names are asked for before any answer is awaited: one round trip, not one per atom.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> pending;
    // An atom listed twice is requested once.
    std::unordered_set<xcb_atom_t> asked;
    for (auto atom : atoms) {
        if (!namesByAtom.contains(atom) && asked.insert(atom).second)
            pending.emplace_back(atom, xcb_get_atom_name(xcb, atom));
    }
    for (auto const& [atom, cookie] : pending) {
        Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(xcb, cookie, nullptr));
        // An atom that the server cannot name is skipped here and missing from the result, which
        // can therefore be shorter than the input.
        if (!reply)
            continue;
        std::string name(xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
        atomsByName.emplace(name, atom);
        namesByAtom.emplace(atom, std::move(name));
    }
    std::vector<std::string> names;
    // A second pass over the input keeps the owner's order and its repeats, whichever names came
    // from the cache.
    for (auto atom : atoms) {
        if (auto it = namesByAtom.find(atom); it != namesByAtom.end())
            names.push_back(it->second);
    }
    return names;
}

Reply<xcb_generic_event_t> X11SelectionReader::Connection::nextEvent(
    Clock::time_point deadline, std::atomic<bool> const* cancelled)
{
    // How soon a cancellation is noticed while the owner is silent.
    constexpr std::chrono::milliseconds cancelCheck { 20 };
    for (;;) {
        if (cancelled && cancelled->load())
            return nullptr;
        // The queue is looked at before the socket is waited on: xcb may have read events in while
        // fetching a reply, and poll() would not wake for those. An event already here is also
        // delivered when the deadline has passed.
        if (Reply<xcb_generic_event_t> event { xcb_poll_for_event(xcb) })
            return event;
        if (xcb_connection_has_error(xcb))
            return nullptr;
        // Rounded up, so that 0.3 ms left becomes a 1 ms wait instead of counting as expired.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return nullptr;
        if (cancelled)
            left = std::min(left, cancelCheck);
        pollfd descriptor { xcb_get_file_descriptor(xcb), POLLIN, 0 };
        // The result is not needed: after data, a timeout or a signal, the loop checks everything
        // again.
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

Reply<xcb_get_property_reply_t> X11SelectionReader::Connection::takeProperty()
{
    // Deleting as it is read is what tells an INCR owner to send its next piece.
    auto cookie = xcb_get_property(xcb, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, wholeProperty);
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(xcb, cookie, nullptr));
}

X11SelectionReader::X11SelectionReader(Selection selection)
    : m_selection(selection)
{
}

X11SelectionReader::~X11SelectionReader() = default;

void X11SelectionReader::setDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    m_idle = idle;
    m_total = total;
}

void X11SelectionReader::beginRead()
{
    // Fixed with the total in force now; a later setDeadlines() does not move it. It is not
    // cleared after a read, so a new group of reads needs its own beginRead().
    m_readDeadline = Clock::now() + m_total;
}

Clock::time_point X11SelectionReader::readDeadline() const
{
    auto const own = Clock::now() + m_total;
    // With a total of 3000 ms, a read starting 1000 ms after beginRead() has 2000 ms left, not
    // 3000.
    return m_readDeadline ? std::min(own, *m_readDeadline) : own;
}

X11SelectionReader::Connection* X11SelectionReader::connection()
{
    // A broken connection is replaced on the next call, and one that failed to open is dropped, so
    // every call is a fresh attempt.
    if (m_connection && !xcb_connection_has_error(m_connection->xcb))
        return m_connection.get();
    m_connection = std::make_unique<Connection>();
    if (!m_connection->open(m_selection))
        m_connection.reset();
    return m_connection.get();
}

std::optional<std::uint32_t> X11SelectionReader::owner()
{
    auto* c = connection();
    if (!c)
        return std::nullopt;
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c->xcb, xcb_get_selection_owner(c->xcb, c->selection), nullptr));
    if (!reply)
        return std::nullopt;
    return reply->owner;
}

X11SelectionReader::TargetList X11SelectionReader::targets()
{
    auto* c = connection();
    if (!c)
        return {};
    auto converted = transfer(c->targets);
    if (converted.status != Status::answered)
        return { converted.status, {} };
    // Atoms are 4 bytes each: 4096 bytes offer 1024 atoms, of which 256 are kept. A trailing
    // fragment of an atom is ignored.
    auto const offered = converted.bytes.size() / sizeof(xcb_atom_t);
    std::vector<xcb_atom_t> atoms(std::min(offered, targetsLookedAt));
    std::memcpy(atoms.data(), converted.bytes.data(), atoms.size() * sizeof(xcb_atom_t));
    // The name lookups wait for the server without a deadline, so they are not begun once the
    // shared time is used up.
    if (Clock::now() >= readDeadline())
        return { Status::timedOut, {} };
    return { Status::answered, c->namesOf(atoms) };
}

X11SelectionReader::Converted X11SelectionReader::convert(std::string_view target)
{
    auto* c = connection();
    if (!c)
        return {};
    auto const atom = c->intern(target, true);
    // If the server has no atom of this name, no owner can be offering it, so the owner is not
    // asked at all.
    if (atom == XCB_NONE)
        return { Status::refused, {}, {} };
    return transfer(atom);
}

X11SelectionReader::Converted X11SelectionReader::transfer(std::uint32_t targetAtom)
{
    // Callers must have obtained a live connection() first; it is dereferenced unchecked.
    auto& c = *m_connection;
    auto const start = Clock::now();
    // Taken once, so progress moves only the idle deadline. With the defaults, an owner sending a
    // piece every 900 ms is still cut off at 3000 ms.
    auto const finalDeadline = readDeadline();
    auto idleDeadline = start + m_idle;
    auto const nextDeadline = [&] { return std::min(idleDeadline, finalDeadline); };
    auto const giveUp = [this] {
        // Whatever the owner sends later must not be taken for the answer to a later request.
        m_connection.reset();
        return Converted { Status::timedOut, {}, {} };
    };

    // Clears any value left by an earlier transfer, so that what is read later comes from this
    // request.
    xcb_delete_property(c.xcb, c.window, c.property);
    xcb_convert_selection(c.xcb, c.window, c.selection, targetAtom, c.property, XCB_CURRENT_TIME);
    xcb_flush(c.xcb);

    xcb_atom_t answeredProperty = XCB_NONE;
    for (;;) {
        auto event = c.nextEvent(nextDeadline(), m_cancelled);
        if (!event)
            return giveUp();
        // The mask removes the bit that marks events sent by another client, as a selection
        // owner's answer is.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            continue;
        auto const* notify = reinterpret_cast<xcb_selection_notify_event_t const*>(event.get());
        if (notify->requestor == c.window && notify->selection == c.selection
            && notify->target == targetAtom) {
            answeredProperty = notify->property;
            break;
        }
    }
    // An owner that cannot convert answers with no property.
    if (answeredProperty == XCB_NONE)
        return { Status::refused, {}, {} };

    auto reply = c.takeProperty();
    if (!reply)
        return { Status::refused, {}, {} };
    auto propertyType = c.nameOf(reply->type);
    auto const* value = static_cast<char const*>(xcb_get_property_value(reply.get()));
    auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    // Any type but INCR means the property already held the whole value.
    if (reply->type != c.incr)
        return { Status::answered, std::move(propertyType), std::string(value, length) };

    std::string bytes;
    // The announced size only spares reallocations: a shorter value reserves nothing, and data
    // beyond the reservation is still appended.
    if (length >= sizeof(std::uint32_t)) {
        std::uint32_t announced = 0;
        std::memcpy(&announced, value, sizeof announced);
        bytes.reserve(std::min<std::size_t>(announced, largestReservation));
    }
    // It holds the name INCR so far; the real type comes with the first piece.
    propertyType.clear();
    idleDeadline = Clock::now() + m_idle;
    for (;;) {
        auto event = c.nextEvent(nextDeadline(), m_cancelled);
        if (!event)
            return giveUp();
        // The announcement's own property event preceded the selection notification and was
        // dropped by the loop above, so a new value seen here is a piece.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        auto const* notify = reinterpret_cast<xcb_property_notify_event_t const*>(event.get());
        if (notify->window != c.window || notify->atom != c.property
            || notify->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        auto piece = c.takeProperty();
        if (!piece)
            return { Status::refused, {}, {} };
        auto const pieceLength = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
        if (propertyType.empty())
            propertyType = c.nameOf(piece->type);
        // An empty piece ends the transfer: pieces of 4, 4 and 0 bytes give 8 bytes. An owner that
        // stops without one runs into the idle deadline.
        if (pieceLength == 0)
            return { Status::answered, std::move(propertyType), std::move(bytes) };
        bytes.append(static_cast<char const*>(xcb_get_property_value(piece.get())), pieceLength);
        idleDeadline = Clock::now() + m_idle;
    }
}

} // namespace wordloom
