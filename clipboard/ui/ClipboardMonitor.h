// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextStatistics.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace wordloom {

class AppSettings;
class ClipboardManager;
class Pasteboard;

// Keeps the program's view of the clipboard current: whether it holds usable text and that
// text's statistics, by a twice-a-second poll of the change count on the event loop. When the
// setting asks for it, it also replaces rich clipboard contents by their plain text. Reading
// another program's clipboard and working through its text happen off the event loop: the
// state is the last known one until they end, then it is announced.
class ClipboardMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasUsableText READ hasUsableText NOTIFY hasUsableTextChanged)

public:
    static constexpr std::chrono::milliseconds pollInterval { 500 };
    // The same rich contents back this soon after our own rewrite: another program puts them
    // back whenever it loses the clipboard, and answering it would go on forever.
    static constexpr std::chrono::milliseconds fightWindow { 1000 };

    // Asked at the moment of acting, never remembered.
    using AutomaticClearSetting = std::function<bool()>;

    ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard,
        AutomaticClearSetting automaticallyClear, QObject* parent = nullptr);
    ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard, AppSettings& settings,
        QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Refreshes unless that happened already for this clipboard, then polls until stop().
    void start();
    void stop();
    bool isPolling() const;

    // Recomputes hasUsableText and statistics from the clipboard as it is now; announced when
    // the read ends.
    void refresh();
    // Refreshes only when the clipboard changed since the last refresh (a menu about to open).
    void refreshIfChanged();
    // One poll: the contents are read only when the change count has moved.
    void checkForChanges();
    // Clears rich formatting when the setting is on; the rewrite is not taken for a new change.
    void autoClearIfNeeded();

    // A refresh asked for has not been announced yet.
    bool isRefreshing() const { return m_refreshGeneration != m_assignedGeneration; }

    bool hasUsableText() const { return m_hasUsableText; }
    std::optional<TextStatistics> const& statistics() const { return m_statistics; }
    // The last change count handled.
    long changeCount() const { return m_changeCount; }

Q_SIGNALS:
    // Sent on every assignment, whether or not the value changed.
    void hasUsableTextChanged(bool hasUsableText);
    void statisticsChanged();

private:
    void refreshFromReadableClipboard(std::uint64_t generation);
    void assign(bool hasUsableText, std::optional<TextStatistics> statistics);
    void autoClearFromReadableClipboard();
    void rewriteAutomatically(std::optional<std::u16string> plainText, long changeCount);

    Pasteboard& m_pasteboard;
    ClipboardManager& m_clipboard;
    AutomaticClearSetting m_automaticallyClear;
    bool m_hasUsableText { false };
    std::optional<TextStatistics> m_statistics;
    long m_changeCount;
    QTimer* m_timer { nullptr };
    // The change count of the last refresh asked for; only the newest one's answer counts.
    std::optional<long> m_refreshedAt;
    std::uint64_t m_refreshGeneration { 0 };
    std::uint64_t m_assignedGeneration { 0 };
    // The text the last automatic clear wrote, and when.
    struct OwnRewrite {
        std::u16string text;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<OwnRewrite> m_lastAutomaticClear;
    // Contents that came back within the fight window: left alone until other contents come.
    std::optional<std::u16string> m_foughtOver;
};

} // namespace wordloom
