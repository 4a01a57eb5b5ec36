// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardRewrite.h"

#include "clipboard/ClipboardHistory.h"

namespace wordloom {

// Carries out clipboard-replacing commands as a chain of callbacks: read the text, compute new
// text, save the old text in the history, write, then refresh the monitor. rewrite() and
// replaceCurrent() both read through readFrozen() and end in replace(), whose Replaced record is
// what takeBack() needs to undo it. The history is changed before the write and reverted if the
// write loses. Callbacks that may run late hold a weak reference to m_alive and do nothing once
// this object is destroyed, so a caller's `then` may never run.
ClipboardRewrite::ClipboardRewrite(ClipboardManager& clipboard, ClipboardHistory& history, Runner& runner,
    ProtectionOptions protectionOptions)
    : m_clipboard(clipboard)
    , m_history(history)
    , m_runner(runner)
    , m_protectionOptions(std::move(protectionOptions))
{
}

ClipboardRewrite::~ClipboardRewrite() = default;

TextTransformer ClipboardRewrite::transformer(std::vector<std::u16string> terms) const
{
    TextTransformer transformer;
    transformer.protectedTerms = std::move(terms);
    // The options are fetched on each call and copied into the result, so a later settings change
    // does not affect a transformer already handed out.
    if (m_protectionOptions)
        transformer.protectionOptions = m_protectionOptions();
    return transformer;
}

std::function<void()> ClipboardRewrite::whileAlive(std::function<void()> then) const
{
    // Holding only a weak reference matters: a shared one would keep the flag alive after
    // destruction, and `then` would run with a dangling `this`.
    return [alive = std::weak_ptr<bool>(m_alive), then = std::move(then)] {
        if (!alive.expired())
            then();
    };
}

void ClipboardRewrite::readFrozen(std::function<void(ClipboardManager&)> read, std::function<void()> then)
{
    m_clipboard.whenReadable(whileAlive([this, read = std::move(read), then = std::move(then)] {
        auto frozen = m_clipboard.pasteboard().snapshot();
        // Without a snapshot the live clipboard is read right here, and `then` follows in the same
        // turn instead of through the runner.
        if (!frozen) {
            read(m_clipboard);
            then();
            return;
        }
        // Copying a large text out of the clipboard is already more than a frame's work.
        m_runner.runAway(
            [frozen, read] {
                ClipboardManager reader(*frozen);
                read(reader);
            },
            whileAlive(then));
    }));
}

void ClipboardRewrite::replace(Replacement replacement, std::function<void(Replaced)> then)
{
    // Must come first: it copies the user's text before save() moves it out, and the earlier saved
    // text before save() or clear() replaces it.
    Replaced replaced { false, replacement.saved, m_history.savedText() };
    bool const touchesHistory = replacement.saved || replacement.forgetEarlier;
    if (replacement.saved)
        m_history.save(std::move(*replacement.saved));
    else if (replacement.forgetEarlier)
        m_history.clear();
    m_clipboard.writePlainText(std::move(replacement.text),
        [this, alive = std::weak_ptr<bool>(m_alive), touchesHistory, replaced = std::move(replaced),
            then = std::move(then)](bool written) mutable {
            if (alive.expired())
                return;
            // Another program's copy won: nothing was replaced, so there is nothing to restore.
            if (!written && touchesHistory)
                m_history.revert(replaced.earlierSaved);
            m_runner.refreshMonitor();
            replaced.written = written;
            then(std::move(replaced));
        });
}

void ClipboardRewrite::takeBack(Replaced replaced, std::function<void(bool putBack)> then)
{
    // When nothing was written the clipboard still holds its own text and replace() has already
    // reverted the history, so the answer is true. Written with no user text to return gives false
    // and leaves the history alone.
    if (!replaced.written || !replaced.userText) {
        then(!replaced.written);
        return;
    }
    write(std::move(*replaced.userText),
        [this, earlier = std::move(replaced.earlierSaved), then = std::move(then)](bool written) mutable {
            // If this write loses too, the history is not reverted, so the user's text is not
            // dropped from it here.
            if (written)
                m_history.revert(std::move(earlier));
            then(written);
        });
}

void ClipboardRewrite::write(std::u16string text, std::function<void(bool written)> then)
{
    m_clipboard.writePlainText(
        std::move(text), [this, alive = std::weak_ptr<bool>(m_alive), then = std::move(then)](bool written) {
            if (alive.expired())
                return;
            m_runner.refreshMonitor();
            then(written);
        });
}

namespace {

// A command's new text with the clipboard text it replaces, when that is to be saved.
struct Computed {
    LineToolResult result;
    std::optional<std::u16string> saved;
};

} // namespace

void ClipboardRewrite::rewrite(
    ReadMode mode, Compute compute, std::function<void(Outcome)> then, bool blankIsNoText)
{
    read([mode](ClipboardManager& clipboard) { return clipboard.readTextWithSource(mode); },
        [this, compute = std::move(compute), then = std::move(then), blankIsNoText](
            std::optional<ClipboardManager::ReadText> read) mutable {
            if (!read || (blankIsNoText && ClipboardManager::isBlank(read->text))) {
                m_runner.refreshMonitor();
                then({ Status::noText, std::nullopt });
                return;
            }
            // Taken now because the next line moves the text out of `read`.
            auto const length = read->text.size();
            auto text = std::make_shared<ClipboardManager::ReadText>(std::move(*read));
            // Computing is pure, so it may go first: a computation that gives up then leaves
            // nothing saved, as every other failure does.
            auto computed = std::make_shared<Computed>();
            auto work = [text, compute, computed] {
                computed->result = compute(text->text);
                // The text is moved only after compute() has finished with its view of it. Text
                // that did not come from the plain string is not saved, and replace() then leaves
                // the history as it was.
                if (computed->result.newText && text->fromPlainString)
                    computed->saved = std::move(text->text);
            };
            auto finish = [this, computed, then = std::move(then)] {
                auto& result = computed->result;
                if (result.failureMessage) {
                    then({ Status::failed, std::move(result.failureMessage) });
                    return;
                }
                if (!result.newText) {
                    then({ Status::unchanged, std::nullopt });
                    return;
                }
                replace({ std::move(*result.newText), std::move(computed->saved), false },
                    [then](Replaced replaced) {
                        then({ replaced.written ? Status::written : Status::lost, std::nullopt });
                    });
            };
            // The limit is 2^19: a text of 524288 code units is still handled inline, one of
            // 524289 goes to the runner. Inline, finish() needs no whileAlive() because this
            // callback has already passed that check.
            if (length <= largeText) {
                work();
                finish();
                return;
            }
            if (m_largeWorkObserver)
                m_largeWorkObserver();
            // `work` captures no `this`, only shared data, so it can finish even if this object is
            // destroyed meanwhile; `finish` does use `this` and is guarded.
            m_runner.runAway(std::move(work), whileAlive(std::move(finish)));
        });
}

void ClipboardRewrite::transform(
    TextTransformKind kind, std::vector<std::u16string> terms, std::function<void(Outcome)> then)
{
    // The transformer is built before the read starts, so the terms and options are those at the
    // time of the call. Blank text is transformed like other text, since blankIsNoText stays
    // false.
    rewrite(
        ReadMode::strict,
        [transformer = transformer(std::move(terms)), kind](
            std::u16string_view text) { return LineToolResult::write(transformer.transform(text, kind)); },
        std::move(then));
}

void ClipboardRewrite::replaceCurrent(
    std::u16string text, bool forgetEarlier, std::function<void(Replaced)> then)
{
    read(
        [](ClipboardManager& clipboard) {
            return clipboard.pasteboard().stringForType(PasteboardType::string);
        },
        [this, text = std::move(text), forgetEarlier, then = std::move(then)](
            std::optional<std::u16string> plain) mutable {
            // With no plain string on the clipboard `text` is still written; forgetEarlier then
            // decides whether the history is cleared or kept.
            replace({ std::move(text), std::move(plain), forgetEarlier }, std::move(then));
        });
}

} // namespace wordloom
