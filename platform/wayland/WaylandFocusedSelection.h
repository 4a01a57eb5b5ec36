// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FocusedSelection.h"

#include <memory>

namespace wordloom {

class DataControlClient;

// The primary selection of a Wayland session through the compositor's data-control protocol.
// There is no owner to compare with the focused window here, and none is needed: a Wayland
// client may set the primary selection only with the serial of an input event of its own, so
// the selection is always that of the window the user last worked in.
class WaylandFocusedSelection final : public FocusedSelection {
public:
    explicit WaylandFocusedSelection(std::unique_ptr<DataControlClient> client);
    ~WaylandFocusedSelection() override;

    std::optional<std::u16string> selectedText() override;

private:
    std::unique_ptr<DataControlClient> m_client;
};

} // namespace wordloom
