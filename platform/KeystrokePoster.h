// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace wordloom {

// Synthetic input for the application that has the keyboard focus.
class KeystrokePoster {
public:
    virtual ~KeystrokePoster() = default;

    // Posts one paste keystroke, key-down then key-up, once the user has let go of every key
    // (a chord still held would otherwise turn it into another shortcut, or keep the keyboard
    // grabbed by the chord's owner). Returns at once; `done` is told whether anything was posted.
    virtual void postPasteKeystroke(std::function<void(bool posted)> done = {}) = 0;
    // The same for the cut keystroke, which takes the selection out of the focused widget and
    // onto the clipboard. A backend that cannot send it says so.
    virtual void postCutKeystroke(std::function<void(bool posted)> done = {})
    {
        if (done)
            done(false);
    }
};

} // namespace wordloom
