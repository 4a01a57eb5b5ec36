// SPDX-License-Identifier: MIT
#include "clipboard/ui/QtRewriteRunner.h"

#include "clipboard/ui/ClipboardMonitor.h"
#include "widgets/Background.h"

namespace wordloom {

QtRewriteRunner::QtRewriteRunner(ClipboardMonitor& monitor)
    : m_monitor(monitor)
    , m_context(std::make_unique<QObject>())
{
}

QtRewriteRunner::~QtRewriteRunner() = default;

void QtRewriteRunner::runAway(std::function<void()> work, std::function<void()> then)
{
    runInBackground(
        m_context.get(),
        [work = std::move(work)] {
            work();
            return true;
        },
        [then = std::move(then)](bool) { then(); });
}

void QtRewriteRunner::refreshMonitor()
{
    m_monitor.refresh();
}

} // namespace wordloom
