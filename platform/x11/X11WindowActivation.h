// SPDX-License-Identifier: MIT
#pragma once

#include "platform/WindowActivation.h"

#include <memory>

namespace wordloom {

// The EWMH conversation with the window manager, on the application's own X connection (so it
// stays in order with the toolkit's requests for the same windows). Without an X11 connection
// every call does nothing and the answers are "none" and "no compositor".
class X11WindowActivation final : public WindowActivation {
public:
    X11WindowActivation();
    ~X11WindowActivation() override;

    std::uint64_t activeWindow() override;
    void keepOutOfTaskbar(std::uint64_t window) override;
    void activate(std::uint64_t window, std::uint32_t userTime) override;
    void giveFocusBack(std::uint64_t window) override;
    bool isCompositing() override;

    // The server's time now, read from a property change of a window of our own.
    std::uint32_t serverTime();

private:
    struct Atoms;

    Atoms* atoms();
    void requestActivation(std::uint64_t window, std::uint32_t source, std::uint32_t time);

    std::unique_ptr<Atoms> m_atoms;
};

} // namespace wordloom
