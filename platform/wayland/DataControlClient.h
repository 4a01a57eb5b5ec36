// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordloom {

// The Wayland clipboard and primary selection of the first seat, through the compositor's
// data-control protocol (ext or wlr), which serves a client that has no window and no focus.
// The client has a connection and a thread of its own; every member may be called from any
// thread. No Qt here: the adapter that speaks Pasteboard sits on top.
class DataControlClient {
public:
    enum class Selection { clipboard, primary };

    // What a selection holds now. `generation` moves on with every change, ours included.
    struct Contents {
        std::uint64_t generation { 0 };
        std::vector<std::string> mimeTypes;
        // The contents are the ones this client set last and still owns.
        bool own { false };
    };

    // The bytes of each MIME type offered, in offering order.
    using Representations = std::vector<std::pair<std::string, std::shared_ptr<std::string const>>>;

    // Called on the client's thread after a selection changed; `own` for the echo of our write.
    using ChangeHandler = std::function<void(Selection selection, bool own)>;

    // Nothing when there is no compositor at `display` (the environment's when empty) or it
    // offers no data-control protocol.
    static std::unique_ptr<DataControlClient> connect(std::string const& display = {});
    ~DataControlClient();
    DataControlClient(DataControlClient const&) = delete;
    DataControlClient& operator=(DataControlClient const&) = delete;

    // Which of the two protocols the compositor offered, for the messages that name it.
    std::string protocolName() const;
    bool offersPrimarySelection() const;

    Contents contents(Selection selection) const;
    // The bytes of one MIME type of the contents of `generation`; nothing when the contents have
    // changed since, the type is not offered, or the owner sends nothing for `idle` in a row
    // or not all within `total`.
    std::optional<std::string> receive(Selection selection, std::uint64_t generation,
        std::string const& mimeType, std::chrono::milliseconds idle, std::chrono::milliseconds total);
    // Offers these representations as the selection; none clears it. False when the compositor
    // has gone, or this seat has no primary selection.
    bool setSelection(Selection selection, Representations representations);

    // Replaces the handler; an empty one stops the calls. Waits for a call under way to end.
    void setChangeHandler(ChangeHandler handler);

    struct State;

private:
    explicit DataControlClient(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace wordloom
