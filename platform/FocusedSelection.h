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

    // Whether the focused window, or the program that holds the selection, is a terminal:
    // its keys go to the program running inside it (Ctrl+V to a shell is "insert the next key
    // literally"), so it must not be sent editing keystrokes.
    virtual bool focusIsOnATerminal() { return false; }

    // Whether the focused application still has `text` selected, as after a cut keystroke that
    // only copied (a read-only field). A toolkit that goes on offering its last selection once
    // it is gone answers false: its answer would prove nothing.
    virtual bool stillSelected(std::u16string const& /*text*/) { return false; }
};

} // namespace wordloom
