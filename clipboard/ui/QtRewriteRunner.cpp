// SPDX-License-Identifier: MIT
#include "clipboard/ui/QtRewriteRunner.h"

#include "clipboard/ui/ClipboardMonitor.h"
#include "widgets/Background.h"
#include "widgets/FreedMemory.h"

#include <QTimer>

#include <chrono>

namespace wordloom {

namespace {

// Every large job comes through here, from the menu, a hot key or the palette. The first
// release comes once the job's own buffers are gone; the second once the monitor has counted
// the new text and Qt has handed it over, which free theirs later (shell/bench/memory.sh, 20
// Title Case runs from the hot key on a 5 MB clipboard: 163 MB kept for good when only the
// menu's commands released; 92 to 103 MB half a second after the last run now).
constexpr std::chrono::milliseconds memoryReleaseDelays[] { std::chrono::milliseconds(500),
    std::chrono::milliseconds(2500) };

} // namespace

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
        [context = m_context.get(), then = std::move(then)](bool) {
            then();
            for (auto delay : memoryReleaseDelays)
                QTimer::singleShot(delay, context, [] { releaseFreedMemory(); });
        });
}

void QtRewriteRunner::refreshMonitor()
{
    m_monitor.refresh();
}

} // namespace wordloom
