// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// Reads an X selection (CLIPBOARD, or PRIMARY for the text selected right now) from whichever
// client owns it, over a connection of its own, so that nothing it waits for can be held up by
// (or hold up) the toolkit's event handling. Every read has a deadline: an owner that stops
// answering ends the read, not the program. One reader serves one thread at a time.
class X11SelectionReader {
public:
    enum class Selection {
        clipboard,
        primary,
    };

    enum class Status {
        answered,
        refused, // the owner said it cannot convert to that target
        timedOut, // the owner did not finish in time
        unavailable, // no display, or nobody owns the selection
    };

    struct Converted {
        Status status { Status::unavailable };
        std::string propertyType; // the encoding the owner chose, e.g. UTF8_STRING
        std::string bytes;
    };

    struct TargetList {
        Status status { Status::unavailable };
        std::vector<std::string> targets;
    };

    // Only text types matter, and they come first in every real owner's list; a longer list is
    // cut here rather than have each of its names looked up.
    static constexpr std::size_t targetsLookedAt = 256;

    explicit X11SelectionReader(Selection selection = Selection::clipboard);
    ~X11SelectionReader();
    X11SelectionReader(X11SelectionReader const&) = delete;
    X11SelectionReader& operator=(X11SelectionReader const&) = delete;

    // A read may go on while it makes progress, but never longer than `total`.
    void setDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total);
    // The reads that follow, until the next call, share one deadline `total` from now: the
    // targets and every conversion tried after them cost at most that together.
    void beginRead();
    // A read under way gives up soon after `*cancelled` turns true (a program that is ending
    // must not wait for an owner's deadline); nothing stops it by default.
    void setCancellation(std::atomic<bool> const* cancelled) { m_cancelled = cancelled; }

    // The window that owns the selection now (0: nobody); nothing without a display. The server
    // answers this itself, so it cannot stall.
    std::optional<std::uint32_t> owner();
    TargetList targets();
    Converted convert(std::string_view target);

private:
    struct Connection;

    Connection* connection();
    Converted transfer(std::uint32_t targetAtom);
    std::chrono::steady_clock::time_point readDeadline() const;

    Selection m_selection;
    std::unique_ptr<Connection> m_connection;
    std::optional<std::chrono::steady_clock::time_point> m_readDeadline;
    std::atomic<bool> const* m_cancelled { nullptr };
    std::chrono::milliseconds m_idle { 1000 };
    std::chrono::milliseconds m_total { 3000 };
};

} // namespace wordloom
