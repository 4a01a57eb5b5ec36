// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace wordloom {

// The text the user has selected right now in the application that has the keyboard focus.
class FocusedSelection {
public:
    virtual ~FocusedSelection() = default;

    // The selected text, or nothing when there is none or it belongs to a program other than
    // the one whose window has the focus: a selection left behind elsewhere is not what the
    // user is pointing at, and replacing it would put its text into the focused window.
    virtual std::optional<std::u16string> selectedText() = 0;
};

} // namespace wordloom
