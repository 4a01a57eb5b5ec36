// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardRewrite.h"

#include <QObject>

#include <functional>
#include <memory>

namespace wordloom {

class ClipboardMonitor;

// Where the application's clipboard rewrites do their slow parts: on Qt's thread pool, with
// the answer back on the event loop; the monitor hears of every write.
class QtRewriteRunner final : public ClipboardRewrite::Runner {
public:
    explicit QtRewriteRunner(ClipboardMonitor& monitor);
    ~QtRewriteRunner() override;

    void runAway(std::function<void()> work, std::function<void()> then) override;
    void refreshMonitor() override;

private:
    ClipboardMonitor& m_monitor;
    // Work handed back from other threads is dropped once this is gone.
    std::unique_ptr<QObject> m_context;
};

} // namespace wordloom
