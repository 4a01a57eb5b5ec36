// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeystrokePoster.h"

namespace wordloom {

// Synthetic keys where no server takes them: nothing is ever posted, and the caller hears so.
class NullKeystrokePoster final : public KeystrokePoster {
public:
    void postPasteKeystroke(std::function<void(bool posted)> done = {}) override
    {
        if (done)
            done(false);
    }
};

} // namespace wordloom
