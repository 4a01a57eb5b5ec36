// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeystrokePoster.h"

#include <vector>

namespace wordloom {

// Counts paste keystrokes. Until answerPending() each stays waiting, as a real one does while
// the user still holds the chord's modifiers. A cut keystroke is answered at once, after
// `onCut`, which plays the focused application.
class MemoryKeystrokePoster final : public KeystrokePoster {
public:
    void postPasteKeystroke(std::function<void(bool posted)> done = {}) override
    {
        ++m_requested;
        m_pending.push_back(std::move(done));
    }
    void postCutKeystroke(std::function<void(bool posted)> done = {}) override
    {
        ++m_cuts;
        if (onCut)
            onCut();
        if (done)
            done(cutsPosted);
    }

    // Answers every waiting request: `posted` says whether the keystroke went out.
    void answerPending(bool posted = true)
    {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& done : pending) {
            if (posted)
                ++m_posted;
            if (done)
                done(posted);
        }
    }

    int requested() const { return m_requested; }
    int posted() const { return m_posted; }
    int cuts() const { return m_cuts; }

    std::function<void()> onCut;
    bool cutsPosted { true };

private:
    std::vector<std::function<void(bool)>> m_pending;
    int m_requested { 0 };
    int m_posted { 0 };
    int m_cuts { 0 };
};

} // namespace wordloom
