// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeystrokePoster.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace wordloom {

// Ctrl+V (and Ctrl+X) through XTest, the paste (and cut) keystroke of X11 applications. The user's chord that
// started the paste is usually still held; we poll the keymap until every key is up, bounded, so the target
// sees Ctrl+V alone and our own hot-key grab does not swallow it.
class XTestKeystrokePoster final : public QObject, public KeystrokePoster {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 10;
    static constexpr int maximumWaitMs = 2000;

    explicit XTestKeystrokePoster(QObject* parent = nullptr);
    ~XTestKeystrokePoster() override;

    void postPasteKeystroke(std::function<void(bool posted)> done = {}) override;
    void postCutKeystroke(std::function<void(bool posted)> done = {}) override;

private:
    struct Connection;

    struct Pending {
        std::uint32_t keysym;
        std::function<void(bool)> done;
    };

    void post(std::uint32_t keysym, std::function<void(bool posted)> done);
    void poll();
    void finish();

    std::unique_ptr<Connection> m_connection;
    QTimer m_pollTimer;
    int m_waitedMs { 0 };
    std::vector<Pending> m_pending;
};

} // namespace wordloom
