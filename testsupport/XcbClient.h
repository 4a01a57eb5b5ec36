// SPDX-License-Identifier: MIT
#pragma once

// What the helper programs that play other X clients share: a plain xcb connection to the
// display of DISPLAY, its screen's root window, atoms by name, and answers to selection
// requests. Nothing in it is polite by accident: each program answers as it is told.

#include "platform/x11/Xcb.h"

#include <cstdint>
#include <string_view>

namespace wordloom::testing {

class XcbClient {
public:
    XcbClient();
    ~XcbClient();
    XcbClient(XcbClient const&) = delete;
    XcbClient& operator=(XcbClient const&) = delete;

    // False when there is no display or no such screen; nothing else works then.
    bool connected() const { return m_connection.isOpen(); }
    xcb_connection_t* connection() const { return m_connection.get(); }
    std::uint32_t root() const { return m_connection.root(); }

    // The atom of this name, made if need be; 0 when the server did not answer.
    std::uint32_t atom(std::string_view name) const;
    // An input-only window on the root, for owning selections and receiving their events.
    std::uint32_t makeWindow(std::uint32_t eventMask = 0) const;
    // Tells the requestor its request is answered in `property`, or refused with 0.
    void notify(xcb_selection_request_event_t const& request, std::uint32_t property) const;

private:
    xcb::Connection m_connection;
};

} // namespace wordloom::testing
