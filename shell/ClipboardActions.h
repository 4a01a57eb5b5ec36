// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/LineToolCommands.h"
#include "clipboard/ui/LineToolPrompts.h"
#include "engine/TextTransformer.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;

namespace wordloom {

class AppSettings;
class CaptureHistory;
class ClipboardRewrite;
enum class ReadMode;
class ClipboardMonitor;
class KeystrokePoster;
class Presenter;
class ProtectedTermsStore;
class UserDefaults;

// Paste as Plain Text from the menu tells the user when there is nothing to paste; from the
// hot key it stays silent.
enum class PasteMode { interactive, silent };

// What the clipboard commands work on; all of it outlives the actions.
struct ClipboardActionServices {
    ClipboardRewrite& rewrite;
    ClipboardMonitor& monitor;
    CaptureHistory& captures;
    AppSettings& settings;
    UserDefaults& defaults;
    Presenter& presenter;
    KeystrokePoster& keystrokes;
    // The application's one store: what the transforms protect and what the windows opened
    // from the menu keep.
    ProtectedTermsStore& termsStore;
};

// The bodies of the clipboard commands. Callers that come from a menu schedule them for after
// the menu has closed (prompts and alerts are modal). A command waits for another program's
// clipboard without blocking the event loop, and works through a large text away from it, so
// it may end after the call returns; commands run one at a time, in the order asked for.
class ClipboardActions {
public:
    explicit ClipboardActions(ClipboardActionServices services);
    ~ClipboardActions();
    ClipboardActions(ClipboardActions const&) = delete;
    ClipboardActions& operator=(ClipboardActions const&) = delete;

    ProtectedTermsStore& termsStore() const { return m_services.termsStore; }

    void transformClipboard(TextTransformKind kind);
    void clearFormatting();
    // The half of the Automatically Clear Formatting switch that turns it on.
    void switchOnAutomaticClearFormatting();
    // `done` hears why nothing was pasted, or an empty text once the paste keystroke is out.
    void pastePlainText(PasteMode mode, std::function<void(QString const& failure)> done = {});
    void restoreClipboard();
    // `identifier` is what the menu entry carried; anything but a known capture does nothing.
    void restoreCaptureFromHistory(std::string_view identifier);
    void runLineTool(LineToolCommand command);
    void htmlToPlainText();

    void showAlert(std::u16string_view message);

    // Told true while a command works through a large text, false once it has ended.
    void setBusyObserver(std::function<void(bool busy)> observer) { m_busyObserver = std::move(observer); }
    // No command running or waiting.
    bool isIdle() const { return !m_running && m_queue.empty(); }

private:
    using Done = std::function<void()>;
    using Step = std::function<void(Done done)>;
    using Compute = std::function<LineToolResult(std::u16string_view text)>;

    // Runs `step` once the commands before it have called their `done`.
    void enqueue(Step step);
    void runNext();
    void finish();
    // The rewrite, with its failures shown in the warning alert.
    void rewriteClipboard(ReadMode mode, Compute compute, Done done, bool blankIsNoText = false);
    void setBusy(bool busy);

    ClipboardActionServices m_services;
    std::deque<Step> m_queue;
    bool m_running { false };
    bool m_busy { false };
    std::function<void(bool)> m_busyObserver;
    // Work handed back from other threads is dropped once this is gone.
    std::unique_ptr<QObject> m_context;
};

} // namespace wordloom
