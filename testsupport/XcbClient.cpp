// SPDX-License-Identifier: MIT
#include "testsupport/XcbClient.h"

namespace wordloom::testing {

// Creates input-only windows and answers selection requests over the one xcb connection the object
// holds, which every call here uses, so they need it open.
XcbClient::XcbClient() = default;
XcbClient::~XcbClient() = default;

std::uint32_t XcbClient::atom(std::string_view name) const
{
    return xcb::internAtom(connection(), name);
}

std::uint32_t XcbClient::makeWindow(std::uint32_t eventMask) const
{
    xcb_window_t const window = xcb_generate_id(connection());
    // An input-only window must have depth and border 0 and a nonzero size, hence 1 by 1; a zero
    // mask passes no value list.
    xcb_create_window(connection(), XCB_COPY_FROM_PARENT, window, root(), 0, 0, 1, 1, 0,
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
        connection(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&notify));
    // xcb only queues requests; unflushed, the answer could sit here while the requestor waits.
    xcb_flush(connection());
}

} // namespace wordloom::testing
