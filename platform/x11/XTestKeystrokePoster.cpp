// SPDX-License-Identifier: MIT
#include "platform/x11/XTestKeystrokePoster.h"

#include "platform/x11/Xcb.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <optional>
#include <vector>

namespace wordloom {

namespace {

constexpr xcb_keysym_t keysymControlL = 0xffe3;
constexpr xcb_keysym_t keysymV = 0x0076;
constexpr xcb_keysym_t keysymX = 0x0078;

using xcb::Reply;

} // namespace

struct XTestKeystrokePoster::Connection {
    xcb::Connection own;
    xcb_connection_t* connection { own.isOpen() ? own.get() : nullptr };
    xcb_key_symbols_t* symbols { nullptr };

    Connection()
    {
        if (connection)
            reloadMapping();
    }
    ~Connection()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
    }
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    bool usable() const { return connection && symbols; }

    // The layout may have changed since the last paste, so the key tables are read afresh.
    void reloadMapping()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        symbols = xcb_key_symbols_alloc(connection);
    }

    // The keymap reflects keys held on any keyboard, physical or synthetic. The key of a
    // hot-key chord counts too: while it is down the keyboard stays grabbed by whoever grabbed
    // the chord, and a keystroke posted then would go to that client, not the focused one.
    bool anyKeyDown() { return xcb::anyKeyIsDown(connection); }

    std::optional<xcb_keycode_t> keycodeFor(xcb_keysym_t keysym)
    {
        Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        if (!codes || codes.get()[0] == XCB_NO_SYMBOL)
            return std::nullopt;
        return codes.get()[0];
    }

    void fake(std::uint8_t type, xcb_keycode_t key)
    {
        xcb_test_fake_input(connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    bool postControlWith(xcb_keysym_t keysym)
    {
        auto control = keycodeFor(keysymControlL);
        auto key = keycodeFor(keysym);
        if (!control || !key)
            return false;
        fake(XCB_KEY_PRESS, *control);
        fake(XCB_KEY_PRESS, *key);
        fake(XCB_KEY_RELEASE, *key);
        fake(XCB_KEY_RELEASE, *control);
        // A round trip makes sure the server has taken the events before we report success.
        Reply<xcb_get_input_focus_reply_t> sync(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return sync != nullptr;
    }
};

XTestKeystrokePoster::XTestKeystrokePoster(QObject* parent)
    : QObject(parent)
{
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &XTestKeystrokePoster::poll);
}

XTestKeystrokePoster::~XTestKeystrokePoster() = default;

void XTestKeystrokePoster::postPasteKeystroke(std::function<void(bool posted)> done)
{
    post(keysymV, std::move(done));
}

void XTestKeystrokePoster::postCutKeystroke(std::function<void(bool posted)> done)
{
    post(keysymX, std::move(done));
}

void XTestKeystrokePoster::post(std::uint32_t keysym, std::function<void(bool posted)> done)
{
    if (!m_connection)
        m_connection = std::make_unique<Connection>();
    m_pending.push_back({ keysym, std::move(done) });
    if (m_pollTimer.isActive())
        return;
    if (m_connection->connection)
        m_connection->reloadMapping();
    m_waitedMs = 0;
    poll();
}

void XTestKeystrokePoster::poll()
{
    if (m_connection->usable() && m_connection->anyKeyDown() && m_waitedMs < maximumWaitMs) {
        m_waitedMs += pollIntervalMs;
        if (!m_pollTimer.isActive())
            m_pollTimer.start();
        return;
    }
    finish();
}

void XTestKeystrokePoster::finish()
{
    m_pollTimer.stop();
    auto pending = std::move(m_pending);
    m_pending.clear();
    // One keystroke per request, also for requests that arrived while we were waiting.
    for (auto& [keysym, done] : pending) {
        bool posted = m_connection->usable() && m_connection->postControlWith(keysym);
        if (done)
            done(posted);
    }
}

} // namespace wordloom
