// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace wordloom {

class KeystrokePoster;
class Pasteboard;

// Takes the selection out of the focused application with that application's own cut
// keystroke, and confirms from the clipboard that it did: the clipboard then holds exactly
// the selected text. A paste alone proves nothing, since some toolkits insert at the cursor
// and leave the selection standing beside the result. A cut removes only what the focused
// widget itself holds selected, and a widget that cannot cut does nothing, so text the user
// did not select is never removed.
class SelectionCut final : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 20;
    // Counted from the moment the keystroke is out; an application busy for longer is taken
    // not to have cut.
    static constexpr int confirmTimeoutMs = 1500;

    struct Outcome {
        // The clipboard holds the selected text, put there after the keystroke.
        bool cut { false };
        // Someone wrote to the clipboard after the keystroke, whatever they wrote.
        bool clipboardChanged { false };
    };
    using Done = std::function<void(Outcome)>;

    SelectionCut(Pasteboard& pasteboard, KeystrokePoster& keystrokes, QObject* parent = nullptr);
    ~SelectionCut() override;

    // One cut at a time; `done` hears how it went, possibly before this returns.
    void cut(std::u16string selected, Done done);

private:
    void check();
    void finish(Outcome outcome);

    Pasteboard& m_pasteboard;
    KeystrokePoster& m_keystrokes;
    QTimer m_poll;
    std::u16string m_selected;
    long m_changeCountBefore { 0 };
    int m_waitedMs { 0 };
    bool m_reading { false };
    Done m_done;
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace wordloom
