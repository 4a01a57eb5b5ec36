// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QClipboard;

namespace wordloom {

class FrozenPasteboard;
class X11SelectionReader;

// The X11 CLIPBOARD selection. Writes go through QClipboard, which serves the selection (large
// texts included) for as long as this program owns it, and reads of our own contents are
// answered from what was written. Another owner's text is fetched whole (types, plain text,
// RTF, HTML) over a connection of our own with a deadline, on a thread of its own when asked
// through whenReadable(), and kept until the clipboard changes: an owner that stops answering
// costs the event loop nothing there, and counts as having no representation.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // Needs a QGuiApplication on the xcb platform; the clipboard defaults to the application's.
    explicit X11Pasteboard(QClipboard* clipboard = nullptr, QObject* parent = nullptr);
    ~X11Pasteboard() override;

    std::vector<std::string> types() override;
    std::optional<std::u16string> stringForType(std::string_view type) override;
    std::optional<std::string> dataForType(std::string_view type) override;
    void clearContents() override;
    bool setString(std::u16string_view text, std::string_view type) override;
    bool takeString(std::u16string text, std::string_view type) override;
    long changeCount() override { return m_changeCount; }
    void whenReadable(std::function<void()> then) override;
    std::shared_ptr<Pasteboard> snapshot() override;
    void whenWriteSettled(std::function<void(bool written)> then) override;

    // How long a read from another owner may wait without progress, and at most in all.
    void setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total);

    // One owner's contents, identified by the owning window and our change count.
    struct OwnerMoment {
        std::uint32_t owner;
        long changeCount;
        bool operator==(OwnerMoment const&) const = default;
    };
    // What another owner offered at one moment; a stalled owner offered nothing.
    struct ForeignContents {
        OwnerMoment moment;
        bool stalled { false };
        std::shared_ptr<FrozenPasteboard> contents;
    };

private:
    struct Worker;

    void noticeChange();
    void adoptClipboardContents();
    bool isQtWindow(std::uint32_t window) const;
    bool ownsSelection();
    void retryRefusedWrite();
    std::vector<std::string> ownTypes() const;
    std::optional<std::u16string> ownString(std::string_view type) const;
    std::optional<std::string> ownData(std::string_view type) const;
    void publishWritten();
    void settleWrite(bool written);
    std::optional<OwnerMoment> foreignMoment();
    bool readableNow();
    std::shared_ptr<ForeignContents const> foreignContents();
    void startFetch();
    void foreignFetched(std::uint64_t generation, std::shared_ptr<ForeignContents const> contents);

    QPointer<QClipboard> m_clipboard;
    std::unique_ptr<X11SelectionReader> m_reader;
    // What this program put on the clipboard, in writing order. Kept as text: a large text is
    // read back far more often than another program asks for its bytes.
    using Representations = std::vector<std::pair<std::string, std::shared_ptr<std::u16string const>>>;
    Representations m_written;
    // Windows of Qt's own connection carry its resource-id base.
    std::uint32_t m_qtIdBase { 0 };
    std::uint32_t m_qtIdMask { 0 };
    // Another owner's contents as last fetched; a stalled owner is not asked again until the
    // clipboard changes.
    std::shared_ptr<ForeignContents const> m_foreign;
    std::unique_ptr<Worker> m_worker;
    // Fetches on the worker are numbered; a waiter is released by the first fetch that started
    // after the clipboard was as it saw it.
    struct Waiter {
        std::uint64_t generation;
        std::function<void()> then;
    };
    std::vector<Waiter> m_waiters;
    std::uint64_t m_started { 0 };
    std::optional<OwnerMoment> m_fetching;
    bool m_fetchAgain { false };
    // While waiters run, reads answer from the fetch that released them, whatever came since.
    bool m_releasing { false };
    std::chrono::milliseconds m_idle { 1000 };
    std::chrono::milliseconds m_total { 3000 };
    // Another owner's contents that clearContents() dropped from our view (see there).
    std::optional<OwnerMoment> m_cleared;
    // A write the server refused in favour of a copy Qt had not heard of yet.
    struct RefusedWrite {
        std::uint32_t owner;
        Representations written;
    };
    std::optional<RefusedWrite> m_refusedWrite;
    std::vector<std::function<void(bool)>> m_settleWaiters;
    bool m_lastWriteTaken { true };
    long m_changeCount { 0 };
    bool m_writing { false };
};

} // namespace wordloom
