// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardManager.h"
#include "clipboard/LineToolCommands.h"
#include "engine/TextTransformer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordloom {

class ClipboardHistory;

// The one way a command replaces the clipboard's text: read it without waiting on another
// program, work out the new text, keep the user's text for Restore Previous Clipboard, write
// plain text only, and have the monitor read the clipboard again. A write that loses to
// another program's copy saves nothing. Every step after the read may come after the call
// has returned.
class ClipboardRewrite {
public:
    // Where the slow parts run, and who hears that the clipboard changed.
    class Runner {
    public:
        virtual ~Runner() = default;
        // Runs `work` away from the event loop (it may touch only what it was handed), then
        // `then` back on it; `then` is dropped once the runner has gone.
        virtual void runAway(std::function<void()> work, std::function<void()> then) = 0;
        // The clipboard monitor reads the clipboard again.
        virtual void refreshMonitor() = 0;
    };

    // Texts longer than this (in UTF-16 code units, about 1 MB) are worked on away from the
    // event loop.
    static constexpr std::size_t largeText = std::size_t { 1 } << 19;

    using ProtectionOptions = std::function<TextProtectionOptions()>;

    ClipboardRewrite(ClipboardManager& clipboard, ClipboardHistory& history, Runner& runner,
        ProtectionOptions protectionOptions);
    ~ClipboardRewrite();
    ClipboardRewrite(ClipboardRewrite const&) = delete;
    ClipboardRewrite& operator=(ClipboardRewrite const&) = delete;

    ClipboardManager& clipboard() { return m_clipboard; }
    ClipboardHistory& history() { return m_history; }

    // A transformer over these terms and the protection options as the settings have them now.
    TextTransformer transformer(std::vector<std::u16string> terms) const;

    // Hands `then` what `read` found, once the clipboard answers without waiting on another
    // program; `read` works on a frozen copy away from the event loop where there is one. A
    // read asked for while another is under way shares its answer from the owner.
    template<typename Read, typename Then> void read(Read reader, Then then);

    // What a rewrite writes and the user's clipboard text it replaces.
    struct Replacement {
        std::u16string text;
        // Kept for Restore; without one, Restore keeps what it had.
        std::optional<std::u16string> saved;
        // Restore brings back the clipboard as it was before this rewrite or nothing: without
        // a text to keep, an earlier one is forgotten instead of kept.
        bool forgetEarlier { false };
    };
    // What a replace() did, enough to take it back.
    struct Replaced {
        bool written { false };
        std::optional<std::u16string> userText;
        std::optional<std::u16string> earlierSaved;
    };
    void replace(Replacement replacement, std::function<void(Replaced)> then);
    // Puts the user's text back on the clipboard, and Restore back to what it held before,
    // after a rewrite whose purpose failed. False when there was no user text to put back.
    void takeBack(Replaced replaced, std::function<void(bool putBack)> then);
    // Writes without touching Restore (the restore itself, the automatic clear).
    void write(std::u16string text, std::function<void(bool written)> then);

    // How a read-and-rewrite ended.
    enum class Status { written, noText, failed, unchanged, lost };
    struct Outcome {
        Status status;
        std::optional<std::u16string> failureMessage;
    };
    using Compute = std::function<LineToolResult(std::u16string_view text)>;
    // Reads with `mode` (blank text counting as none when `blankIsNoText`), computes the new
    // text, keeps the text read for Restore when it is the clipboard's plain string, writes.
    void rewrite(
        ReadMode mode, Compute compute, std::function<void(Outcome)> then, bool blankIsNoText = false);
    // rewrite() with a case transform of the text read strictly.
    void transform(
        TextTransformKind kind, std::vector<std::u16string> terms, std::function<void(Outcome)> then);
    // Replaces the clipboard by `text`, keeping the clipboard's plain string for Restore.
    void replaceCurrent(std::u16string text, bool forgetEarlier, std::function<void(Replaced)> then);

    // Told when work on a large text goes away from the event loop.
    void setLargeWorkObserver(std::function<void()> observer) { m_largeWorkObserver = std::move(observer); }

private:
    void readFrozen(std::function<void(ClipboardManager&)> read, std::function<void()> then);
    // Runs `then` only while this rewrite exists.
    std::function<void()> whileAlive(std::function<void()> then) const;

    ClipboardManager& m_clipboard;
    ClipboardHistory& m_history;
    Runner& m_runner;
    ProtectionOptions m_protectionOptions;
    std::function<void()> m_largeWorkObserver;
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

template<typename Read, typename Then> void ClipboardRewrite::read(Read reader, Then then)
{
    using Result = decltype(reader(std::declval<ClipboardManager&>()));
    auto result = std::make_shared<std::optional<Result>>();
    readFrozen([reader = std::move(reader), result](
                   ClipboardManager& clipboard) { result->emplace(reader(clipboard)); },
        [result, then = std::move(then)]() mutable { then(std::move(**result)); });
}

} // namespace wordloom
