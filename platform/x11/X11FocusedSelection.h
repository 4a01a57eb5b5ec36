// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FocusedSelection.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace wordloom {

class X11SelectionReader;

// The PRIMARY selection, taken only when its owner is the X client of the active window
// (_NET_ACTIVE_WINDOW), told apart through the X-Resource extension. Terminals and editors keep
// PRIMARY after the user has moved on; without this check an old selection would be transformed
// and pasted into whatever window is in front.
class X11FocusedSelection final : public FocusedSelection {
public:
    // One second in all: a stalled owner must not hold up the program for longer.
    static constexpr std::chrono::milliseconds readLimit { 1000 };

    X11FocusedSelection();
    ~X11FocusedSelection() override;

    std::optional<std::u16string> selectedText() override;
    bool focusIsOnATerminal() override;
    bool stillSelected(std::u16string const& text) override;

    // Whether the two windows belong to the same client (or the same local process); false when
    // either is unknown or the server cannot tell.
    bool sameClient(std::uint32_t window, std::uint32_t otherWindow);
    // The window the window manager reports as active; 0 when none.
    std::uint32_t activeWindow();

private:
    struct Connection;

    Connection* connection();
    std::uint32_t rootWindowProperty(std::uint32_t property);
    bool bridgedFromWayland(std::uint32_t owner);
    bool ownedByThisProgram(std::uint32_t window);
    std::optional<std::u16string> readText();

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<X11SelectionReader> m_reader;
};

} // namespace wordloom
