// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardMonitor.h"

#include "clipboard/ClipboardManager.h"
#include "platform/Pasteboard.h"
#include "settings/AppSettings.h"

#include <QPointer>
#include <QTimer>

namespace wordloom {

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard,
    AutomaticClearSetting automaticallyClear, QObject* parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_clipboard(clipboard)
    , m_automaticallyClear(std::move(automaticallyClear))
    , m_changeCount(pasteboard.changeCount())
{
}

ClipboardMonitor::ClipboardMonitor(
    Pasteboard& pasteboard, ClipboardManager& clipboard, AppSettings& settings, QObject* parent)
    : ClipboardMonitor(
        pasteboard, clipboard, [&settings] { return settings.automaticallyClearFormatting(); }, parent)
{
}

ClipboardMonitor::~ClipboardMonitor() = default;

void ClipboardMonitor::start()
{
    refresh();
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
    m_changeCount = count;
    refresh();
    autoClearIfNeeded();
}

std::optional<std::u16string> ClipboardMonitor::usableText()
{
    if (auto text = m_clipboard.readText(true))
        return text;
    // Only adds clipboards whose text comes from HTML.
    auto text = m_clipboard.readText(false);
    if (text && !ClipboardManager::isBlank(*text))
        return text;
    return std::nullopt;
}

void ClipboardMonitor::refresh()
{
    if (auto text = usableText())
        assign(true, TextStatistics(*text));
    else
        assign(false, std::nullopt);
}

void ClipboardMonitor::assign(bool hasUsableText, std::optional<TextStatistics> statistics)
{
    m_hasUsableText = hasUsableText;
    Q_EMIT hasUsableTextChanged(m_hasUsableText);
    m_statistics = statistics;
    Q_EMIT statisticsChanged();
}

bool ClipboardMonitor::repeatsLastAutomaticClear()
{
    if (!ClipboardManager::containsRichText(m_pasteboard.types())) {
        m_lastAutomaticClear.reset();
        return false;
    }
    if (!m_lastAutomaticClear)
        return false;
    auto const text = m_clipboard.readText(false);
    return text && ClipboardManager::normalizeLineBreaks(*text) == *m_lastAutomaticClear;
}

void ClipboardMonitor::autoClearIfNeeded()
{
    if (!m_automaticallyClear || !m_automaticallyClear()) {
        m_lastAutomaticClear.reset();
        return;
    }
    // A program that puts its rich contents back whenever it loses the clipboard would
    // otherwise be answered with a rewrite every half second, forever.
    if (repeatsLastAutomaticClear())
        return;
    if (!m_clipboard.clearFormattingIfRich())
        return;
    m_lastAutomaticClear = m_pasteboard.stringForType(PasteboardType::string);
    m_changeCount = m_pasteboard.changeCount();
    refresh();
}

} // namespace wordloom
