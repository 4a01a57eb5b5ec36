// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextStatistics.h"

#include <QObject>

#include <chrono>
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
// setting asks for it, it also replaces rich clipboard contents by their plain text.
class ClipboardMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasUsableText READ hasUsableText NOTIFY hasUsableTextChanged)

public:
    static constexpr std::chrono::milliseconds pollInterval { 500 };

    // Asked at the moment of acting, never remembered.
    using AutomaticClearSetting = std::function<bool()>;

    ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard,
        AutomaticClearSetting automaticallyClear, QObject* parent = nullptr);
    ClipboardMonitor(Pasteboard& pasteboard, ClipboardManager& clipboard, AppSettings& settings,
        QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Refreshes now, then polls until stop().
    void start();
    void stop();
    bool isPolling() const;

    // Recomputes hasUsableText and statistics from the clipboard as it is now.
    void refresh();
    // One poll: the contents are read only when the change count has moved.
    void checkForChanges();
    // Clears rich formatting when the setting is on; the rewrite is not taken for a new change.
    void autoClearIfNeeded();

    bool hasUsableText() const { return m_hasUsableText; }
    std::optional<TextStatistics> const& statistics() const { return m_statistics; }
    // The last change count handled.
    long changeCount() const { return m_changeCount; }

Q_SIGNALS:
    // Sent on every assignment, whether or not the value changed.
    void hasUsableTextChanged(bool hasUsableText);
    void statisticsChanged();

private:
    std::optional<std::u16string> usableText();
    void assign(bool hasUsableText, std::optional<TextStatistics> statistics);
    bool repeatsLastAutomaticClear();

    Pasteboard& m_pasteboard;
    ClipboardManager& m_clipboard;
    AutomaticClearSetting m_automaticallyClear;
    bool m_hasUsableText { false };
    std::optional<TextStatistics> m_statistics;
    long m_changeCount;
    QTimer* m_timer { nullptr };
    // The text the last automatic clear wrote, until a clipboard without rich text is seen.
    std::optional<std::u16string> m_lastAutomaticClear;
};

} // namespace wordloom
