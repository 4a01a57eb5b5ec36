// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace wordloom {

class DataControlClient;
class FrozenPasteboard;

// The Wayland clipboard through the compositor's data-control protocol: what serves a program
// whose windows are XWayland's, which the compositor keeps from the clipboard while a native
// window has the focus. Another program's contents are fetched whole (plain text, RTF, HTML)
// on a thread of its own when asked through whenReadable(), and kept until they change; our
// own are answered from what was written.
class WaylandPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    explicit WaylandPasteboard(std::unique_ptr<DataControlClient> client, QObject* parent = nullptr);
    ~WaylandPasteboard() override;

    std::vector<std::string> types() override;
    std::optional<std::u16string> stringForType(std::string_view type) override;
    std::optional<std::string> dataForType(std::string_view type) override;
    void clearContents() override;
    bool setString(std::u16string_view text, std::string_view type) override;
    bool takeString(std::u16string text, std::string_view type) override;
    long changeCount() override { return m_changeCount; }
    void whenReadable(std::function<void()> then) override;
    std::shared_ptr<Pasteboard> snapshot() override;

    // How long another program may send nothing, and how long it may take in all.
    void setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total);

private:
    void changedElsewhere();
    std::shared_ptr<FrozenPasteboard> currentContents();
    std::shared_ptr<FrozenPasteboard> fetch(std::uint64_t generation, long changeCount);
    void startFetch();
    void fetched(std::uint64_t generation, std::shared_ptr<FrozenPasteboard> contents);

    std::unique_ptr<DataControlClient> m_client;
    // Another program's contents as last fetched, and the generation they belong to.
    std::shared_ptr<FrozenPasteboard> m_foreign;
    std::uint64_t m_foreignGeneration { 0 };
    // What this program wrote last, while it still owns the clipboard.
    std::shared_ptr<FrozenPasteboard> m_written;
    std::vector<std::function<void()>> m_waiters;
    std::thread m_fetcher;
    bool m_fetching { false };
    std::chrono::milliseconds m_idle { 1000 };
    std::chrono::milliseconds m_total { 3000 };
    long m_changeCount { 0 };
};

} // namespace wordloom
