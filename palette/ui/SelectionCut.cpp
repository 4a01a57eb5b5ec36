// SPDX-License-Identifier: MIT
#include "palette/ui/SelectionCut.h"

#include "clipboard/ClipboardManager.h"
#include "platform/KeystrokePoster.h"
#include "platform/Pasteboard.h"

namespace wordloom {

// Runs one cut at a time: cut() stores the expected text and asks for the keystroke, check() looks
// at the pasteboard once the keystroke is out and again on each timer tick, and finish() stops the
// timer and reports. A set m_done marks a cut in progress, and m_reading keeps a tick from
// starting a second read while one is pending. The callbacks hold m_alive weakly and return before
// touching a member once the object is gone.
SelectionCut::SelectionCut(Pasteboard& pasteboard, KeystrokePoster& keystrokes, QObject* parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_keystrokes(keystrokes)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        m_waitedMs += pollIntervalMs;
        check();
    });
}

SelectionCut::~SelectionCut() = default;

void SelectionCut::cut(std::u16string selected, Done done)
{
    m_selected = ClipboardManager::normalizeLineBreaks(selected);
    m_done = std::move(done);
    m_changeCountBefore = m_pasteboard.changeCount();
    m_waitedMs = 0;
    m_keystrokes.postCutKeystroke([this, alive = std::weak_ptr<bool>(m_alive)](bool posted) {
        if (alive.expired())
            return;
        if (!posted) {
            finish({});
            return;
        }
        // Keys held down are waited for before the keystroke goes out, so the count of the
        // moment it was posted is the one to compare with.
        check();
        // The check above may already have finished the cut, and then there is nothing to poll
        // for.
        if (m_done)
            m_poll.start();
    });
}

void SelectionCut::check()
{
    if (!m_done || m_reading)
        return;
    bool const changed = m_pasteboard.changeCount() != m_changeCountBefore;
    if (!changed) {
        // Each tick adds 20 ms, so an unchanged count is given up on at the 75th tick.
        if (m_waitedMs >= confirmTimeoutMs)
            finish({});
        return;
    }
    m_reading = true;
    m_pasteboard.whenReadable([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        m_reading = false;
        auto text = m_pasteboard.stringForType(PasteboardType::string);
        if (text && ClipboardManager::normalizeLineBreaks(*text) == m_selected)
            finish({ .cut = true, .clipboardChanged = true });
        else if (m_waitedMs >= confirmTimeoutMs)
            finish({ .cut = false, .clipboardChanged = true });
    });
}

void SelectionCut::finish(Outcome outcome)
{
    m_poll.stop();
    // Moved out before the call, so that the callback can start another cut.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome);
}

} // namespace wordloom
