// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardMonitor.h"

#include "clipboard/ClipboardManager.h"
#include "platform/Pasteboard.h"
#include "settings/AppSettings.h"
#include "widgets/Background.h"

#include <QPointer>
#include <QTimer>

namespace wordloom {

// Polls the pasteboard's change count and, when it moves, recounts the text and, if the setting is
// on, replaces rich contents by plain text. A tick goes through checkForChanges() to refresh() and
// autoClearIfNeeded(); both wait until the clipboard is readable, then work on a snapshot in the
// background, or directly when there is none. Answers return later, so each path guards against
// stale ones: refreshes by a generation number, rewrites by the change count taken before the
// read. The count stored at construction makes the first poll react only to later changes.
ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard,
    AutomaticClearSetting automaticallyClear, QObject* parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_clipboard(clipboard)
    , m_automaticallyClear(std::move(automaticallyClear))
    , m_changeCount(pasteboard.changeCount())
{
}

// The settings object is captured by reference and must outlive the monitor.
ClipboardMonitor::ClipboardMonitor(
    Pasteboard& pasteboard, ClipboardManager& clipboard, AppSettings& settings, QObject* parent)
    : ClipboardMonitor(
        pasteboard, clipboard, [&settings] { return settings.automaticallyClearFormatting(); }, parent)
{
}

ClipboardMonitor::~ClipboardMonitor() = default;

void ClipboardMonitor::start()
{
    refreshIfChanged();
    // Removes a timer left by an earlier start(), so repeated calls never poll twice.
    stop();
    m_timer = new QTimer(this);
    m_timer->setInterval(pollInterval);
    connect(m_timer, &QTimer::timeout, this, [monitor = QPointer(this)] {
        // A tick is a task of its own, so it never runs inside a command or a menu rebuild.
        QMetaObject::invokeMethod(
            monitor,
            [monitor] {
                if (monitor)
                    monitor->checkForChanges();
            },
            Qt::QueuedConnection);
    });
    m_timer->start();
}

void ClipboardMonitor::stop()
{
    // A tick already queued is posted to the monitor, not to the timer, so it can still run once
    // after this.
    delete m_timer;
    m_timer = nullptr;
}

bool ClipboardMonitor::isPolling() const
{
    return m_timer != nullptr;
}

void ClipboardMonitor::checkForChanges()
{
    auto const count = m_pasteboard.changeCount();
    if (count == m_changeCount)
        return;
    // Stored before the work begins, so contents that cannot be read are not tried again on every
    // tick.
    m_changeCount = count;
    refresh();
    autoClearIfNeeded();
}

namespace {

std::optional<TextStatistics> usableTextStatistics(ClipboardManager& clipboard)
{
    if (auto text = clipboard.readText(ReadMode::strict))
        return TextStatistics(*text);
    // Only adds clipboards whose text comes from HTML.
    auto text = clipboard.readText(ReadMode::lenient);
    if (text && !ClipboardManager::isBlank(*text))
        return TextStatistics(*text);
    return std::nullopt;
}

} // namespace

void ClipboardMonitor::refresh()
{
    // Noted when the read is asked for, not when it ends, so refreshIfChanged() does not start a
    // second read of the same contents.
    m_refreshedAt = m_pasteboard.changeCount();
    auto const generation = ++m_refreshGeneration;
    m_clipboard.whenReadable([monitor = QPointer(this), generation] {
        if (monitor)
            monitor->refreshFromReadableClipboard(generation);
    });
}

void ClipboardMonitor::refreshIfChanged()
{
    if (m_refreshedAt != m_pasteboard.changeCount())
        refresh();
}

void ClipboardMonitor::refreshFromReadableClipboard(std::uint64_t generation)
{
    auto assignNewest = [this, generation](std::optional<TextStatistics> statistics) {
        // If refresh 5 is asked for while 4 is still reading, the answer of 4 is dropped here,
        // whichever ends first.
        if (generation != m_refreshGeneration)
            return;
        // Set before the signals go out, so isRefreshing() is already false in their slots.
        m_assignedGeneration = generation;
        assign(statistics.has_value(), statistics);
    };
    auto frozen = m_pasteboard.snapshot();
    if (!frozen) {
        assignNewest(usableTextStatistics(m_clipboard));
        return;
    }
    // Copying out and counting a large text takes longer than a frame.
    runInBackground(
        this,
        [frozen] {
            ClipboardManager reader(*frozen);
            return usableTextStatistics(reader);
        },
        assignNewest);
}

void ClipboardMonitor::assign(bool hasUsableText, std::optional<TextStatistics> statistics)
{
    // A slot of hasUsableTextChanged still finds the previous statistics; by statisticsChanged
    // both values are new.
    m_hasUsableText = hasUsableText;
    Q_EMIT hasUsableTextChanged(m_hasUsableText);
    m_statistics = statistics;
    Q_EMIT statisticsChanged();
}

void ClipboardMonitor::autoClearIfNeeded()
{
    if (!m_automaticallyClear || !m_automaticallyClear()) {
        m_lastAutomaticClear.reset();
        m_foughtOver.reset();
        return;
    }
    m_clipboard.whenReadable([monitor = QPointer(this)] {
        if (monitor)
            monitor->autoClearFromReadableClipboard();
    });
}

void ClipboardMonitor::autoClearFromReadableClipboard()
{
    // Taken before the snapshot, so a change during the read shows up as a different count in
    // rewriteAutomatically().
    auto const count = m_pasteboard.changeCount();
    auto frozen = m_pasteboard.snapshot();
    if (!frozen) {
        rewriteAutomatically(m_clipboard.plainTextIfRich(), count);
        return;
    }
    runInBackground(
        this,
        [frozen] {
            ClipboardManager reader(*frozen);
            return reader.plainTextIfRich();
        },
        [this, count](
            std::optional<std::u16string> plainText) { rewriteAutomatically(std::move(plainText), count); });
}

void ClipboardMonitor::rewriteAutomatically(std::optional<std::u16string> plainText, long changeCount)
{
    if (!plainText) {
        // Another copy came in between: what follows is no longer an answer to our rewrite.
        m_foughtOver.reset();
        m_lastAutomaticClear.reset();
        return;
    }
    // Contents that changed while their text was worked out are the next tick's business.
    if (m_pasteboard.changeCount() != changeCount || (m_automaticallyClear && !m_automaticallyClear()))
        return;
    if (m_foughtOver == plainText)
        return;
    auto const now = std::chrono::steady_clock::now();
    // With a rewrite at 0 ms, the same text back at 600 ms is left alone from then on, while at
    // 1300 ms it is cleared again.
    if (m_lastAutomaticClear && m_lastAutomaticClear->text == *plainText
        && now - m_lastAutomaticClear->at < fightWindow) {
        m_foughtOver = std::move(plainText);
        return;
    }
    m_foughtOver.reset();
    m_clipboard.writePlainText(*plainText);
    m_lastAutomaticClear = OwnRewrite { std::move(*plainText), now };
    // Takes in the count our own write produced, so the next tick skips it; the refresh that tick
    // would have made follows here.
    m_changeCount = m_pasteboard.changeCount();
    refresh();
}

} // namespace wordloom
