// SPDX-License-Identifier: MIT
#include "testsupport/XcbClient.h"

#include "platform/x11/XcbScreens.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace wordloom::testing {

XcbClient::XcbClient()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    if (auto* screen = xcbScreenNumbered(m_connection, screenNumber))
        m_root = screen->root;
}

XcbClient::~XcbClient()
{
    xcb_disconnect(m_connection);
}

std::uint32_t XcbClient::atom(std::string_view name) const
{
    auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t { XCB_NONE };
}

std::uint32_t XcbClient::makeWindow(std::uint32_t eventMask) const
{
    xcb_window_t const window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, eventMask ? XCB_CW_EVENT_MASK : 0,
        eventMask ? &eventMask : nullptr);
    return window;
}

void XcbClient::notify(xcb_selection_request_event_t const& request, std::uint32_t property) const
{
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(
        m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&notify));
    xcb_flush(m_connection);
}

} // namespace wordloom::testing
