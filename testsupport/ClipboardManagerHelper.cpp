// SPDX-License-Identifier: MIT
// A minimal clipboard manager for the display tests: it owns CLIPBOARD_MANAGER and, when a
// program that is quitting asks it to SAVE_TARGETS, copies that program's UTF8_STRING, answers,
// and from then on owns the clipboard with the saved text itself.
//
// Usage: x11_clipboard_manager   (prints "ready" once it owns CLIPBOARD_MANAGER)

#include "testsupport/XcbClient.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Event = wordloom::xcb::Reply<xcb_generic_event_t>;

// Answers X selection requests in two phases. At first it refuses everything except SAVE_TARGETS
// on the manager selection; that request makes it pull the current owner's text into its own
// buffer, reply, and take over the clipboard. From then on it serves that text until it loses a
// selection. The event loop in main passes requests to handle, which either does the save or hands
// clipboard requests on to serve. All of this runs on one thread and one connection, so the fetch
// reads from the same event queue as the loop.
struct Manager {
    wordloom::testing::XcbClient const& client;
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t clipboard;
    xcb_atom_t manager;
    xcb_atom_t saveTargets;
    xcb_atom_t targets;
    xcb_atom_t utf8;
    xcb_atom_t transfer;
    // Raw bytes as received, replaced only by a fetch that succeeds.
    std::string saved;
    // Set only after a successful save, so clipboard requests are refused until there is text to
    // give.
    bool owning { false };

    void notify(xcb_selection_request_event_t const& request, xcb_atom_t answered)
    {
        client.notify(request, answered);
    }

    // Asks the clipboard's owner for its text and waits for it, answering nothing else meanwhile.
    bool fetchClipboardText()
    {
        // Clears what an earlier transfer may have left, so the property read below can only come
        // from this conversion.
        xcb_delete_property(connection, window, transfer);
        xcb_convert_selection(connection, window, clipboard, utf8, transfer, XCB_CURRENT_TIME);
        xcb_flush(connection);
        while (Event event { xcb_wait_for_event(connection) }) {
            // The top bit marks an event sent by another client, as selection answers are: 31
            // arrives as 159, and the mask turns it back into 31.
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                continue;
            auto const* notify = reinterpret_cast<xcb_selection_notify_event_t const*>(event.get());
            if (notify->property == XCB_NONE)
                return false;
            // The length counts 4-byte units, so UINT32_MAX / 4 asks for the whole value without
            // overflowing 32 bits. The 1 deletes the property once it is read.
            auto cookie = xcb_get_property(
                connection, 1, window, transfer, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
            wordloom::xcb::Reply<xcb_get_property_reply_t> reply(
                xcb_get_property_reply(connection, cookie, nullptr));
            if (!reply)
                return false;
            saved.assign(static_cast<char const*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
            return true;
        }
        return false;
    }

    void serve(xcb_selection_request_event_t const& request)
    {
        // Older clients may name no property; by X convention the target's own atom then serves as
        // the property.
        xcb_atom_t const property = request.property == XCB_NONE ? request.target : request.property;
        if (request.target == targets) {
            xcb_atom_t const offered[] = { targets, utf8 };
            // The count is in items of the given format: two 32-bit atoms here, single bytes for
            // the text below.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                32, 2, offered);
            notify(request, property);
        } else if (request.target == utf8) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                static_cast<std::uint32_t>(saved.size()), saved.data());
            notify(request, property);
        } else {
            notify(request, XCB_NONE);
        }
    }

    void handle(xcb_selection_request_event_t const& request)
    {
        if (request.selection == manager && request.target == saveTargets) {
            // The fetch has to come before the answer, because the program asking may exit once
            // answered and its clipboard would go with it.
            bool const fetched = fetchClipboardText();
            // An empty reply property tells the program it may go.
            notify(request, fetched ? request.property : xcb_atom_t { XCB_NONE });
            if (fetched) {
                // Taken only after the fetch; owning the clipboard any earlier would send the
                // conversion request back to this window.
                xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
                xcb_flush(connection);
                owning = true;
                std::printf("saved %zu bytes\n", saved.size());
                std::fflush(stdout);
            }
            return;
        }
        if (request.selection == clipboard && owning)
            serve(request);
        else
            notify(request, XCB_NONE);
    }
};

} // namespace

int main()
{
    wordloom::testing::XcbClient const client;
    if (!client.connected())
        return 1;
    auto* connection = client.connection();
    // The values follow the field order, and the atoms share one type, so a swapped pair would
    // still compile.
    Manager manager { client, connection, client.makeWindow(XCB_EVENT_MASK_PROPERTY_CHANGE),
        client.atom("CLIPBOARD"), client.atom("CLIPBOARD_MANAGER"), client.atom("SAVE_TARGETS"),
        client.atom("TARGETS"), client.atom("UTF8_STRING"), client.atom("WORDLOOM_MANAGER_TRANSFER"), {},
        false };
    xcb_set_selection_owner(connection, manager.window, manager.manager, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a parent process waiting for this line
    // would not see it.
    std::fflush(stdout);
    // A null event means the connection has broken, which is how the helper normally ends if it is
    // not killed.
    while (Event event { xcb_wait_for_event(connection) }) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            manager.handle(*reinterpret_cast<xcb_selection_request_event_t const*>(event.get()));
        else if ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR)
            manager.owning = false;
    }
    return 0;
}
