// SPDX-License-Identifier: MIT
#include "shell/ClipboardActions.h"

#include "capture/CaptureHistory.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardRewrite.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "platform/KeystrokePoster.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "widgets/Presenter.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace wordloom {

// Runs the clipboard commands strictly one after another. Each public command queues a step;
// runNext takes the front one and hands it a done callback, and finish, reached through that
// callback, marks the queue free and posts the next start to the event loop. Inside a step the
// clipboard work goes through the rewrite service, whose callback reports the outcome and then
// calls done. A path through a step that never called done would leave m_running set and block the
// commands behind it.
ClipboardActions::ClipboardActions(ClipboardActionServices services)
    : m_services(services)
    , m_context(std::make_unique<QObject>())
{
    // The service only reports that large work has begun; finish turns the busy state off when the
    // command ends.
    m_services.rewrite.setLargeWorkObserver([this] { setBusy(true); });
}

ClipboardActions::~ClipboardActions() = default;

void ClipboardActions::showAlert(std::u16string_view message)
{
    m_services.presenter.showAlert(message);
}

void ClipboardActions::enqueue(Step step)
{
    m_queue.push_back(std::move(step));
    // Between finish and its posted timer m_running is already false, so a command arriving then
    // starts the queue here. runNext takes the front step, not necessarily this one, so the order
    // holds.
    if (!m_running)
        runNext();
}

void ClipboardActions::runNext()
{
    if (m_queue.empty())
        return;
    m_running = true;
    // The step leaves the queue before it runs, so done may be called inside the call and a step
    // may enqueue another without disturbing this one.
    auto step = std::move(m_queue.front());
    m_queue.pop_front();
    // A step may call done long after it returned. The guard turns null when m_context is
    // destroyed with this object, and finish is then not reached.
    step([this, guard = QPointer(m_context.get())] {
        if (guard)
            finish();
    });
}

void ClipboardActions::finish()
{
    m_running = false;
    if (m_busy)
        setBusy(false);
    // Starting the next step from the event loop keeps it from running nested inside the previous
    // one's callback. With m_context as receiver, the timer is dropped when this object goes.
    QTimer::singleShot(0, m_context.get(), [this] {
        // An enqueue may have started a step since the timer was set; without this test two would
        // run at once.
        if (!m_running)
            runNext();
    });
}

void ClipboardActions::setBusy(bool busy)
{
    m_busy = busy;
    if (m_busyObserver)
        m_busyObserver(busy);
}

void ClipboardActions::rewriteClipboard(ReadMode mode, Compute compute, Done done, bool blankIsNoText)
{
    // The alert comes before done, so the next command does not start while the user is still
    // reading it. An outcome with neither missing text nor a failure message ends silently.
    m_services.rewrite.rewrite(
        mode, std::move(compute),
        [this, done](ClipboardRewrite::Outcome outcome) {
            if (outcome.status == ClipboardRewrite::Status::noText)
                showAlert(lineToolMessages::noText);
            else if (outcome.failureMessage)
                showAlert(*outcome.failureMessage);
            done();
        },
        blankIsNoText);
}

void ClipboardActions::transformClipboard(TextTransformKind kind)
{
    enqueue([this, kind](Done done) {
        // The terms are read when the step runs, so edits made while it waited in the queue count.
        m_services.rewrite.transform(
            kind, m_services.termsStore.terms(), [this, done](ClipboardRewrite::Outcome outcome) {
                if (outcome.status == ClipboardRewrite::Status::noText)
                    showAlert(lineToolMessages::noText);
                done();
            });
    });
}

void ClipboardActions::clearFormatting()
{
    enqueue([this](Done done) {
        rewriteClipboard(
            ReadMode::lenient,
            [](std::u16string_view text) {
                return LineToolResult::write(ClipboardManager::normalizeLineBreaks(text));
            },
            done);
    });
}

void ClipboardActions::switchOnAutomaticClearFormatting()
{
    enqueue([this](Done done) {
        // The setting is stored before the clipboard is read, so it stays on even when there is no
        // rich text to replace or the write fails.
        m_services.settings.setAutomaticallyClearFormatting(true);
        m_services.rewrite.read([](ClipboardManager& clipboard) { return clipboard.plainTextIfRich(); },
            [this, done](std::optional<std::u16string> text) {
                if (!text) {
                    done();
                    return;
                }
                m_services.rewrite.write(std::move(*text), [done](bool) { done(); });
            });
    });
}

void ClipboardActions::pastePlainText(PasteMode mode, std::function<void(QString const& failure)> pasted)
{
    bool const interactive = mode == PasteMode::interactive;
    // Wrapping the optional callback lets the paths below report without testing it each time.
    auto report = [pasted = std::move(pasted)](QString const& failure) {
        if (pasted)
            pasted(failure);
    };
    enqueue([this, interactive, report](Done done) {
        // Bypasses rewriteClipboard because each outcome must also reach report, and the
        // missing-text alert depends on the mode. The last argument makes blank text count as no
        // text.
        m_services.rewrite.rewrite(
            ReadMode::lenient,
            [](std::u16string_view text) {
                return LineToolResult::write(ClipboardManager::normalizeLineBreaks(text));
            },
            [this, interactive, done, report](ClipboardRewrite::Outcome outcome) {
                if (outcome.status == ClipboardRewrite::Status::noText && interactive)
                    showAlert(lineToolMessages::noText);
                // Pasting after a lost write would paste the other program's copy.
                if (outcome.status == ClipboardRewrite::Status::written) {
                    // An empty text means success, so a keystroke that could not be sent needs a
                    // reason of its own. The step does not wait for this answer before calling
                    // done.
                    m_services.keystrokes.postPasteKeystroke([report](bool posted) {
                        report(posted ? QString() : QStringLiteral("the paste keystroke could not be sent"));
                    });
                    if (interactive)
                        m_services.monitor.refresh();
                } else {
                    report(outcome.status == ClipboardRewrite::Status::noText
                            ? QStringLiteral("the clipboard holds no text")
                            : QStringLiteral("the clipboard could not be rewritten"));
                }
                done();
            },
            true);
    });
}

void ClipboardActions::restoreClipboard()
{
    enqueue([this](Done done) {
        auto saved = m_services.rewrite.history().savedText();
        if (!saved) {
            done();
            return;
        }
        m_services.rewrite.write(*saved, [this, done](bool written) {
            // A restore that did not happen leaves the saved text to be restored later.
            if (written)
                m_services.rewrite.history().clear();
            done();
        });
    });
}

void ClipboardActions::restoreCaptureFromHistory(std::string_view identifier)
{
    // Parsed before queueing, because the step may run after the caller's string is gone; the step
    // keeps its own copy of the id.
    auto id = Uuid::parse(identifier);
    if (!id)
        return;
    enqueue([this, id = *id](Done done) {
        // Looked up when the step runs, since the capture may have left the history while the
        // command waited.
        auto text = m_services.captures.text(id);
        if (!text) {
            done();
            return;
        }
        m_services.rewrite.replaceCurrent(
            std::move(*text), false, [done](ClipboardRewrite::Replaced) { done(); });
    });
}

void ClipboardActions::runLineTool(LineToolCommand command)
{
    enqueue([this, command](Done done) {
        // The prompt opens inside the step, so no other queued command changes the clipboard while
        // the user answers. A failure message is shown, a missing run ends the command quietly,
        // and otherwise run becomes the compute function.
        auto prepared = promptForLineTool(command, m_services.presenter, m_services.monitor.hasUsableText());
        if (prepared.failureMessage) {
            showAlert(*prepared.failureMessage);
            done();
            return;
        }
        if (!prepared.run) {
            done();
            return;
        }
        rewriteClipboard(ReadMode::strict, *prepared.run, done);
    });
}

void ClipboardActions::htmlToPlainText()
{
    enqueue([this](Done done) {
        struct Html {
            std::optional<std::u16string> text;
            std::optional<std::u16string> plain;
        };
        m_services.rewrite.read(
            [](ClipboardManager& clipboard) {
                // The plain string is fetched only when there is HTML; without HTML the second
                // callback alerts and leaves the clipboard as it was.
                Html html { clipboard.readHTMLText(), std::nullopt };
                if (html.text) {
                    html.text = ClipboardManager::normalizeLineBreaks(*html.text);
                    html.plain = clipboard.pasteboard().stringForType(PasteboardType::string);
                }
                return html;
            },
            [this, done](Html html) {
                if (!html.text) {
                    showAlert(lineToolMessages::noHtml);
                    done();
                    return;
                }
                m_services.rewrite.replace({ std::move(*html.text), std::move(html.plain), false },
                    [done](ClipboardRewrite::Replaced) { done(); });
            });
    });
}

} // namespace wordloom
