// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardRewrite.h"

#include <functional>
#include <utility>

namespace wordloom::testing {

// Runs a rewrite's slow parts at once, on the caller's thread, for tests without an event loop.
class InlineRewriteRunner final : public ClipboardRewrite::Runner {
public:
    explicit InlineRewriteRunner(std::function<void()> onRefresh = {})
        : m_onRefresh(std::move(onRefresh))
    {
    }
    void runAway(std::function<void()> work, std::function<void()> then) override
    {
        work();
        then();
    }
    void refreshMonitor() override
    {
        if (m_onRefresh)
            m_onRefresh();
    }

private:
    std::function<void()> m_onRefresh;
};

} // namespace wordloom::testing
