// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace wordloom {

// How a registered key combination is known to the program: a four-character signature and
// a number. Presses report both; the program looks at the number only.
struct HotKeyIdentity {
    std::uint32_t signature { 0 };
    std::uint32_t id { 0 };

    bool operator==(HotKeyIdentity const&) const = default;
};

// The four characters in reading order, the first in the most significant byte: "WLCS".
constexpr std::uint32_t fourCharacterCode(char const (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// System-wide key combinations: pressed in whichever application is in front, they reach us
// and not that application. Everything here runs on the main thread.
class GlobalHotKeys {
public:
    // Answers whether the press was ours to handle.
    using PressHandler = std::function<bool(HotKeyIdentity identity)>;
    // Stands for one accepted registration until it is unregistered.
    using Registration = std::uint32_t;
    // Hears of an accepted registration that the desktop took away later: a new keyboard map
    // put its key where another program holds the combination. It is dead from then on.
    using LossHandler = std::function<void(Registration registration)>;

    virtual ~GlobalHotKeys() = default;

    // Starts delivering presses of registered combinations to `handler`. False when this
    // desktop cannot give the program system-wide keys at all; nothing can be registered then.
    virtual bool installHandler(PressHandler handler) = 0;
    virtual void removeHandler() = 0;

    // `keyCode` and `carbonModifiers` are a chord as the settings store it. Nothing when the
    // combination is refused: another program holds it, or this keyboard has no such key.
    virtual std::optional<Registration> registerHotKey(
        std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity)
        = 0;
    virtual void unregisterHotKey(Registration registration) = 0;
    // Backends whose registrations cannot be taken away never call it.
    virtual void setLossHandler(LossHandler handler) { (void)handler; }
};

} // namespace wordloom
