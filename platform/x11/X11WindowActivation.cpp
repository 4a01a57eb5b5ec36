// SPDX-License-Identifier: MIT
#include "platform/x11/X11WindowActivation.h"

#include "platform/x11/X11Compositing.h"
#include "platform/x11/Xcb.h"

#include <poll.h>

#include <array>
#include <chrono>

namespace wordloom {
namespace {

// Who asks, in _NET_ACTIVE_WINDOW: an application for itself, or a pager (a tool acting for
// the user) for another program's window.
constexpr std::uint32_t sourceApplication = 1;
constexpr std::uint32_t sourcePager = 2;

// How long serverTime() may block its caller waiting for the property event.
constexpr std::chrono::milliseconds timestampWait { 500 };

} // namespace

// The toolkit's connection with the root window and the atoms looked up on it, kept together so
// that they are fetched once.
struct X11WindowActivation::Atoms {
    xcb_connection_t* xcb { nullptr };
    xcb_window_t root { XCB_NONE };
    xcb_atom_t activeWindow { XCB_NONE };
    xcb_atom_t wmState { XCB_NONE };
    xcb_atom_t skipTaskbar { XCB_NONE };
    xcb_atom_t skipPager { XCB_NONE };
    xcb_atom_t userTime { XCB_NONE };
};

X11WindowActivation::X11WindowActivation() = default;
// Defined here, where Atoms is complete, as the unique_ptr needs to delete it.
X11WindowActivation::~X11WindowActivation() = default;

X11WindowActivation::Atoms* X11WindowActivation::atoms()
{
    if (m_atoms)
        return m_atoms.get();
    auto* xcb = xcb::qtConnection();
    // Failure is not remembered: nothing is stored, and the next call tries again.
    if (!xcb || xcb_connection_has_error(xcb))
        return nullptr;
    auto atoms = std::make_unique<Atoms>();
    atoms->xcb = xcb;
    auto screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    atoms->root = screen->root;
    // The order has to match the indexes read from found below.
    std::array<std::string_view, 5> const names { "_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
        "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_USER_TIME" };
    std::array<xcb_atom_t, names.size()> found {};
    xcb::internAtoms(xcb, names, found);
    atoms->activeWindow = found[0];
    atoms->wmState = found[1];
    atoms->skipTaskbar = found[2];
    atoms->skipPager = found[3];
    atoms->userTime = found[4];
    m_atoms = std::move(atoms);
    return m_atoms.get();
}

std::uint64_t X11WindowActivation::activeWindow()
{
    auto* a = atoms();
    // Also 0 when the root window carries no such property.
    return a ? xcb::windowProperty(a->xcb, a->root, a->activeWindow) : 0;
}

void X11WindowActivation::keepOutOfTaskbar(std::uint64_t window)
{
    auto* a = atoms();
    if (!a || window == 0)
        return;
    // Before the window is mapped the state is ours to set; the toolkit adds its own to it.
    std::array<xcb_atom_t, 2> const states { a->skipTaskbar, a->skipPager };
    // Appending keeps states already on the window; replacing would wipe them.
    xcb_change_property(a->xcb, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window), a->wmState,
        XCB_ATOM_ATOM, 32, states.size(), states.data());
    xcb_flush(a->xcb);
}

void X11WindowActivation::requestActivation(std::uint64_t window, std::uint32_t source, std::uint32_t time)
{
    auto* a = atoms();
    if (!a || window == 0)
        return;
    // Zeroed because xcb_send_event reads a full 32-byte event, including the data words not set
    // below.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = a->activeWindow;
    message.data.data32[0] = source;
    message.data.data32[1] = time;
    // The currently active window, as the EWMH message asks; 0 if there is none.
    message.data.data32[2] = static_cast<std::uint32_t>(activeWindow());
    // Sent to the root window with the substructure masks, which is where a window manager listens
    // for such requests; the target window itself is not the receiver.
    xcb_send_event(a->xcb, 0, a->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<char const*>(&message));
    xcb_flush(a->xcb);
}

void X11WindowActivation::activate(std::uint64_t window, std::uint32_t userTime)
{
    auto* a = atoms();
    if (!a || window == 0)
        return;
    // A time older than the user's last action elsewhere reads as focus stealing; without the
    // action's own time, the present moment is the honest answer.
    auto const time = userTime != 0 ? userTime : serverTime();
    // Written before the request and on the same connection, so the window manager can already
    // find the new time when the message reaches it. The flush in requestActivation() sends both.
    xcb_change_property(a->xcb, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), a->userTime,
        XCB_ATOM_CARDINAL, 32, 1, &time);
    requestActivation(window, sourceApplication, time);
}

void X11WindowActivation::giveFocusBack(std::uint64_t window)
{
    // The window belongs to another program, so the request is made as a pager and that window's
    // user time is left alone.
    requestActivation(window, sourcePager, serverTime());
}

bool X11WindowActivation::isCompositing()
{
    return hasCompositingManager();
}

std::uint32_t X11WindowActivation::serverTime()
{
    // On a connection of our own, so that the toolkit's event handling never sees (or eats)
    // the property notification that carries the time.
    xcb::Connection const own;
    auto* xcb = own.get();
    // XCB_CURRENT_TIME is 0 and doubles as "not known yet": the loop runs until it changes, and it
    // is what callers get on failure.
    std::uint32_t time = XCB_CURRENT_TIME;
    if (own.isOpen()) {
        auto const window = xcb_generate_id(xcb);
        std::uint32_t const mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The event mask must be set before the property changes, or no event would come. The
        // window goes away when the connection closes.
        xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, own.root(), 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        // Appending zero bytes leaves the value as it is but still makes the server send a
        // property event stamped with its time.
        xcb_change_property(
            xcb, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(xcb);
        auto const deadline = std::chrono::steady_clock::now() + timestampWait;
        while (time == XCB_CURRENT_TIME && std::chrono::steady_clock::now() < deadline) {
            xcb::Reply<xcb_generic_event_t> event(xcb_poll_for_event(xcb));
            if (!event) {
                if (xcb_connection_has_error(xcb))
                    break;
                pollfd descriptor { xcb_get_file_descriptor(xcb), POLLIN, 0 };
                // Waits in slices of 50 ms, so the deadline can be overrun by about that much.
                poll(&descriptor, 1, 50);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<xcb_property_notify_event_t const*>(event.get())->time;
        }
    }
    return time;
}

} // namespace wordloom
