// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandFocusedSelection.h"

#include "platform/Pasteboard.h"
#include "platform/wayland/DataControlClient.h"
#include "platform/x11/X11ClipboardTargets.h"

namespace wordloom {

namespace {

using namespace std::chrono_literals;

// The selecting program answers at once, or it is not worth the user's wait.
constexpr auto idleDeadline = 500ms;
// Both deadlines are given anew to each receive(), so they bound one target, not selectedText() as
// a whole.
constexpr auto totalDeadline = 2000ms;

} // namespace

WaylandFocusedSelection::WaylandFocusedSelection(std::unique_ptr<DataControlClient> client)
    : m_client(std::move(client))
{
}

// Defaulted here, where DataControlClient is a complete type; the header only declares it.
WaylandFocusedSelection::~WaylandFocusedSelection() = default;

std::optional<std::u16string> WaylandFocusedSelection::selectedText()
{
    using Selection = DataControlClient::Selection;
    auto selection = m_client->contents(Selection::primary);
    for (auto const& target : targetsForPasteboardType(PasteboardType::string, selection.mimeTypes)) {
        // The generation ties the read to the offer whose types were listed above. A target that
        // yields no bytes, or bytes that do not decode, gives way to the next one.
        auto bytes = m_client->receive(
            Selection::primary, selection.generation, target, idleDeadline, totalDeadline);
        if (!bytes)
            continue;
        if (auto text = decodeTextTarget(target, target, *bytes))
            return text;
    }
    return std::nullopt;
}

} // namespace wordloom
