// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalHotKeys.h"

namespace wordloom {

// A desktop that gives us no system-wide keys: the handler is refused, and with it every
// registration, so Settings shows each hot key as not registered.
class NullGlobalHotKeys final : public GlobalHotKeys {
public:
    bool installHandler(PressHandler) override { return false; }
    void removeHandler() override { }
    std::optional<Registration> registerHotKey(std::uint32_t, std::uint32_t, HotKeyIdentity) override
    {
        return std::nullopt;
    }
    void unregisterHotKey(Registration) override { }
};

} // namespace wordloom
