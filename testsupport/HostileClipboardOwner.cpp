// SPDX-License-Identifier: MIT
// A misbehaving clipboard owner for the display tests, on plain xcb so that nothing in it is
// polite by accident.
//
// Usage: x11_hostile_owner [--primary] [--targets N] [--text TEXT] [--silent] [--reclaim MS]
//                          [--endless]
//   --targets N   advertise N made-up targets after UTF8_STRING and TARGETS
//   --silent      own the selection and never answer a request
//   --reclaim MS  take the selection back every MS milliseconds, whoever took it meanwhile
//   --endless     answer UTF8_STRING with an incremental transfer whose pieces never end
// Serves UTF8_STRING with TEXT (default "hostile"); ends when it loses the selection, unless
// it re-claims.

#include "testsupport/XcbClient.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes an X selection and answers requests for it as the command line says, through one Owner
// that main() feeds with events. parse() fills the Options; main() then looks up the atoms, builds
// the list of offered targets and only after that claims the selection. From there the loop drains
// the queued events into Owner::handle(), claims again when that is due and sleeps in poll(). A
// request leads to answer(), which may write a property on the requestor's window before it
// notifies it; an endless transfer goes on in sendPiece() as the requestor deletes that property.
struct Options {
    bool primary { false };
    long targets { 0 };
    std::string text { "hostile" };
    bool silent { false };
    long reclaimMs { 0 };
    bool endless { false };
};

// False for an unknown option and for a missing value: with "--targets" as the last argument
// hasValue is false, no branch matches and the final else rejects it. A value is taken as it
// comes, so "--text --silent" sets the text to "--silent".
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument = argv[i];
        bool const hasValue = i + 1 < argc;
        if (argument == "--primary")
            options.primary = true;
        else if (argument == "--silent")
            options.silent = true;
        else if (argument == "--targets" && hasValue)
            options.targets = std::atol(argv[++i]);
        else if (argument == "--text" && hasValue)
            options.text = argv[++i];
        else if (argument == "--reclaim" && hasValue)
            options.reclaimMs = std::atol(argv[++i]);
        else if (argument == "--endless")
            options.endless = true;
        else
            return false;
    }
    return true;
}

// Many names at once: every request goes out before the first answer is awaited.
std::vector<xcb_atom_t> internMany(xcb_connection_t* connection, long count)
{
    std::vector<std::string> names;
    for (long i = 0; i < count; ++i)
        names.push_back("x-wordloom-hostile/target-" + std::to_string(i));
    // The views point into names, which must be complete by now and stay unchanged while they are
    // in use.
    std::vector<std::string_view> const views(names.begin(), names.end());
    std::vector<xcb_atom_t> atoms(views.size());
    wordloom::xcb::internAtoms(connection, views, atoms);
    // 0 names no atom, so a slot still at XCB_NONE is dropped and the list may be shorter than
    // count.
    std::erase(atoms, xcb_atom_t { XCB_NONE });
    return atoms;
}

// main() fills the members up to options by position, so a new one among them shifts the values
// after it.
struct Owner {
    wordloom::testing::XcbClient const& client;
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t selection;
    xcb_atom_t targets;
    xcb_atom_t utf8;
    std::vector<xcb_atom_t> offered;
    Options options;
    xcb_atom_t incr { XCB_NONE };
    // The incremental transfer under way: each piece the requestor takes is followed by another.
    xcb_window_t incrRequestor { XCB_NONE };
    xcb_atom_t incrProperty { XCB_NONE };

    void startEndless(xcb_selection_request_event_t const& request, xcb_atom_t property)
    {
        // Selected before the property is written, so that the requestor's first deletion can't be
        // missed.
        std::uint32_t const mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
        // The number in an INCR announcement is a lower bound for the size in bytes, here 1 << 20
        // = 1048576; the pieces go on beyond it.
        std::uint32_t const announcedSize = 1u << 20;
        xcb_change_property(
            connection, XCB_PROP_MODE_REPLACE, request.requestor, property, incr, 32, 1, &announcedSize);
        incrRequestor = request.requestor;
        incrProperty = property;
    }

    void sendPiece(xcb_property_notify_event_t const& notify)
    {
        // Writing a piece raises a property event too, with the state for a new value. Without
        // this test each piece would set off the next, whether or not the requestor had taken it.
        if (notify.state != XCB_PROPERTY_DELETE || notify.window != incrRequestor
            || notify.atom != incrProperty)
            return;
        // An empty piece would mark the end of the transfer; 4096 bytes each time keep it open.
        std::string const piece(4096, 'x');
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, incrRequestor, incrProperty, utf8, 8,
            static_cast<std::uint32_t>(piece.size()), piece.data());
        xcb_flush(connection);
    }

    void claim()
    {
        // With XCB_CURRENT_TIME the server puts in its own time, so the claim isn't turned down as
        // older than the present owner's.
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    void answer(xcb_selection_request_event_t const& request)
    {
        // Old clients may leave the property out; by convention the target's atom then serves as
        // its name.
        xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        if (request.target == targets) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                32, static_cast<std::uint32_t>(offered.size()), offered.data());
        } else if (request.target == utf8 && options.endless) {
            startEndless(request, property);
        } else if (request.target == utf8) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                static_cast<std::uint32_t>(options.text.size()), options.text.data());
        } else {
            // XCB_NONE tells the requestor that it was refused. The made-up targets end here too,
            // although TARGETS lists them.
            property = XCB_NONE;
        }
        client.notify(request, property);
    }

    // False when the program should end.
    bool handle(xcb_generic_event_t const& event)
    {
        switch (event.response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            if (!options.silent)
                answer(reinterpret_cast<xcb_selection_request_event_t const&>(event));
            return true;
        case XCB_SELECTION_CLEAR:
            // With re-claiming on, the loss isn't answered here: the loop in main() claims at the
            // next due time.
            return options.reclaimMs > 0;
        case XCB_PROPERTY_NOTIFY:
            sendPiece(reinterpret_cast<xcb_property_notify_event_t const&>(event));
            return true;
        default:
            return true;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(
            "usage: x11_hostile_owner [--primary] [--targets N] [--text TEXT] [--silent] [--reclaim MS] "
            "[--endless]\n",
            stderr);
        return 2;
    }
    wordloom::testing::XcbClient const client;
    if (!client.connected())
        return 1;
    auto* connection = client.connection();

    Owner owner { client, connection, client.makeWindow(), XCB_NONE, XCB_NONE, XCB_NONE, {}, options };
    owner.selection = options.primary ? xcb_atom_t { XCB_ATOM_PRIMARY } : client.atom("CLIPBOARD");
    owner.targets = client.atom("TARGETS");
    owner.utf8 = client.atom("UTF8_STRING");
    owner.incr = client.atom("INCR");
    owner.offered = { owner.utf8, owner.targets };
    for (auto atom : internMany(connection, options.targets))
        owner.offered.push_back(atom);
    owner.claim();

    using Clock = std::chrono::steady_clock;
    auto nextClaim = Clock::now() + std::chrono::milliseconds(options.reclaimMs);
    for (;;) {
        // Events may already sit in xcb's own queue, where poll() on the socket can't see them, so
        // it is emptied before the loop sleeps.
        while (wordloom::xcb::Reply<xcb_generic_event_t> event { xcb_poll_for_event(connection) }) {
            if (!owner.handle(*event))
                return 0;
        }
        if (xcb_connection_has_error(connection))
            return 1;
        int timeout = -1;
        if (options.reclaimMs > 0) {
            auto const now = Clock::now();
            if (now >= nextClaim) {
                owner.claim();
                // Counted from now and not from the missed moment, so a late wake-up brings one
                // claim and no burst.
                nextClaim = now + std::chrono::milliseconds(options.reclaimMs);
            }
            // Rounded up because poll() takes whole milliseconds: with 0.4 ms left it waits 1 ms,
            // where 0 would make the loop spin.
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(nextClaim - Clock::now()).count());
        }
        pollfd descriptor { xcb_get_file_descriptor(connection), POLLIN, 0 };
        poll(&descriptor, 1, timeout);
    }
}
