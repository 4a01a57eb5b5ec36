// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/LineToolCommands.h"
#include "clipboard/ui/LineToolPrompts.h"
#include "engine/TextTransformer.h"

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
class ClipboardHistory;
class ClipboardManager;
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
    ClipboardManager& clipboard;
    ClipboardHistory& history;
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
    // Texts longer than this (in UTF-16 code units, about 1 MB) are worked on away from the
    // event loop, and the tray says so meanwhile.
    static constexpr std::size_t largeText = std::size_t { 1 } << 19;

    explicit ClipboardActions(ClipboardActionServices services);
    ~ClipboardActions();
    ClipboardActions(ClipboardActions const&) = delete;
    ClipboardActions& operator=(ClipboardActions const&) = delete;

    ProtectedTermsStore& termsStore() const { return m_services.termsStore; }

    void transformClipboard(TextTransformKind kind);
    void clearFormatting();
    // The half of the Automatically Clear Formatting switch that turns it on.
    void switchOnAutomaticClearFormatting();
    void pastePlainText(PasteMode mode);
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
    // Hands `then` what `read` found on the clipboard once it could be read, reading a frozen
    // copy of another program's clipboard away from the event loop.
    template<typename Read, typename Then> void readClipboard(Read read, Then then);
    // Runs `work` away from the event loop when the text is large, else at once.
    template<typename Work, typename Then> void workOn(std::size_t length, Work work, Then then);
    // Read, save for restoring, write the new text as plain text only, refresh the monitor.
    void rewriteClipboard(ReadMode mode, Compute compute, Done done);
    // Saves `saved` (when there is one), writes `text`, and takes the save back when the write
    // lost to another program's copy.
    void saveAndWrite(
        std::optional<std::u16string> saved, std::u16string text, std::function<void(bool)> then);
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
