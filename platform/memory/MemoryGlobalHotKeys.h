// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalHotKeys.h"

#include <map>
#include <set>
#include <utility>

namespace wordloom {

// Global hot keys in memory for tests: combinations can be held by "another program", the
// handler can be made impossible to install, and presses are made by hand.
class MemoryGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Chord {
        std::uint32_t keyCode;
        std::uint32_t carbonModifiers;
        auto operator<=>(Chord const&) const = default;
    };
    struct Grab {
        Chord chord;
        HotKeyIdentity identity;
    };

    bool installHandler(PressHandler handler) override
    {
        ++m_installs;
        if (!m_handlerInstallable)
            return false;
        m_handler = std::move(handler);
        return true;
    }
    void removeHandler() override { m_handler = nullptr; }

    std::optional<Registration> registerHotKey(
        std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity) override
    {
        Chord chord { keyCode, carbonModifiers };
        if (m_heldElsewhere.contains(chord))
            return std::nullopt;
        for (auto const& [registration, grab] : m_grabs) {
            if (grab.chord == chord)
                return std::nullopt;
        }
        m_grabs.emplace(m_next, Grab { chord, identity });
        return m_next++;
    }
    void unregisterHotKey(Registration registration) override { m_grabs.erase(registration); }
    void setLossHandler(LossHandler handler) override { m_lossHandler = std::move(handler); }

    // "Another program" takes a registered chord away, as a new keyboard map can make happen.
    void takeAway(Registration registration)
    {
        auto grab = m_grabs.find(registration);
        if (grab == m_grabs.end())
            return;
        m_heldElsewhere.insert(grab->second.chord);
        m_grabs.erase(grab);
        if (m_lossHandler)
            m_lossHandler(registration);
    }

    // What a press of this chord does: the handler's answer, or nothing when no registration
    // or no handler takes it.
    std::optional<bool> press(std::uint32_t keyCode, std::uint32_t carbonModifiers)
    {
        for (auto const& [registration, grab] : m_grabs) {
            if (grab.chord == Chord { keyCode, carbonModifiers })
                return deliver(grab.identity);
        }
        return std::nullopt;
    }
    // An event of any identity, as the system could send one.
    std::optional<bool> deliver(HotKeyIdentity identity)
    {
        if (!m_handler)
            return std::nullopt;
        return m_handler(identity);
    }

    void holdElsewhere(std::uint32_t keyCode, std::uint32_t carbonModifiers)
    {
        m_heldElsewhere.insert({ keyCode, carbonModifiers });
    }
    void releaseElsewhere() { m_heldElsewhere.clear(); }
    void setHandlerInstallable(bool installable) { m_handlerInstallable = installable; }

    bool hasHandler() const { return static_cast<bool>(m_handler); }
    int installs() const { return m_installs; }
    std::map<Registration, Grab> const& grabs() const { return m_grabs; }

private:
    PressHandler m_handler;
    LossHandler m_lossHandler;
    bool m_handlerInstallable { true };
    int m_installs { 0 };
    std::set<Chord> m_heldElsewhere;
    std::map<Registration, Grab> m_grabs;
    Registration m_next { 1 };
};

} // namespace wordloom
