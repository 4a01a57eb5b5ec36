// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

class QClipboard;

namespace wordloom {

class X11SelectionReader;

// The X11 CLIPBOARD selection. Writes go through QClipboard, which serves the selection (large
// texts included) for as long as this program owns it, and reads of our own contents are
// answered from what was written. Reads from other owners go through a connection of our own
// with a deadline, so an owner that stops answering costs about a second and counts as having
// no representation instead of freezing the event loop.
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
    long changeCount() override { return m_changeCount; }

    // How long a read from another owner may wait without progress, and at most in all.
    void setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total);

private:
    struct ForeignData {
        std::string target;
        std::string propertyType;
        std::string bytes;
    };
    // One owner's contents, identified by the owning window and our change count.
    struct OwnerMoment {
        std::uint32_t owner;
        long changeCount;
        bool operator==(OwnerMoment const&) const = default;
    };

    void noticeChange();
    void adoptClipboardContents();
    bool isQtWindow(std::uint32_t window) const;
    bool ownsSelection();
    void retryRefusedWrite();
    std::vector<std::string> ownTypes() const;
    std::optional<std::u16string> ownString(std::string_view type) const;
    std::optional<std::string> ownData(std::string_view type) const;
    void publishWritten();
    std::optional<std::vector<std::string>> foreignTargets();
    std::optional<ForeignData> foreignData(std::string_view type);

    QPointer<QClipboard> m_clipboard;
    std::unique_ptr<X11SelectionReader> m_reader;
    // What this program put on the clipboard, in writing order. Kept as text: a large text is
    // read back far more often than another program asks for its bytes.
    using Representations = std::vector<std::pair<std::string, std::u16string>>;
    Representations m_written;
    // Windows of Qt's own connection carry its resource-id base.
    std::uint32_t m_qtIdBase { 0 };
    std::uint32_t m_qtIdMask { 0 };
    // An owner that let a read time out is not asked again until the clipboard changes.
    std::optional<OwnerMoment> m_stall;
    // Another owner's contents that clearContents() dropped from our view (see there).
    std::optional<OwnerMoment> m_cleared;
    // A write the server refused in favour of a copy Qt had not heard of yet.
    struct RefusedWrite {
        std::uint32_t owner;
        Representations written;
    };
    std::optional<RefusedWrite> m_refusedWrite;
    long m_changeCount { 0 };
    bool m_writing { false };
};

} // namespace wordloom
