// SPDX-License-Identifier: MIT
#include "shell/ClipboardActions.h"

#include "capture/CaptureHistory.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "platform/KeystrokePoster.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "widgets/Background.h"
#include "widgets/FreedMemory.h"
#include "widgets/Presenter.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace wordloom {

namespace {

constexpr auto memoryReleaseDelay = std::chrono::milliseconds(500);

// A command's new text with the clipboard text it replaces, when that is to be saved.
struct Rewrite {
    LineToolResult result;
    std::optional<std::u16string> saved;
};

} // namespace

ClipboardActions::ClipboardActions(ClipboardActionServices services)
    : m_services(services)
    , m_context(std::make_unique<QObject>())
{
}

ClipboardActions::~ClipboardActions() = default;

void ClipboardActions::showAlert(std::u16string_view message)
{
    m_services.presenter.showAlert(message);
}

void ClipboardActions::enqueue(Step step)
{
    m_queue.push_back(std::move(step));
    if (!m_running)
        runNext();
}

void ClipboardActions::runNext()
{
    if (m_queue.empty())
        return;
    m_running = true;
    auto step = std::move(m_queue.front());
    m_queue.pop_front();
    step([this, guard = QPointer(m_context.get())] {
        if (guard)
            finish();
    });
}

void ClipboardActions::finish()
{
    m_running = false;
    if (m_busy) {
        setBusy(false);
        // By then the large buffers are gone, the monitor's count of the new text included.
        QTimer::singleShot(memoryReleaseDelay, m_context.get(), [] { releaseFreedMemory(); });
    }
    QTimer::singleShot(0, m_context.get(), [this] {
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

template<typename Read, typename Then> void ClipboardActions::readClipboard(Read read, Then then)
{
    m_services.clipboard.whenReadable([this, guard = QPointer(m_context.get()), read, then]() mutable {
        if (!guard)
            return;
        auto frozen = m_services.clipboard.pasteboard().snapshot();
        if (!frozen) {
            then(read(m_services.clipboard));
            return;
        }
        // Copying a large text out of the clipboard is already more than a frame's work.
        runInBackground(
            m_context.get(),
            [frozen, read] {
                ClipboardManager reader(*frozen);
                return read(reader);
            },
            std::move(then));
    });
}

template<typename Work, typename Then> void ClipboardActions::workOn(std::size_t length, Work work, Then then)
{
    if (length <= largeText) {
        then(work());
        return;
    }
    setBusy(true);
    runInBackground(m_context.get(), std::move(work), std::move(then));
}

void ClipboardActions::saveAndWrite(
    std::optional<std::u16string> saved, std::u16string text, std::function<void(bool)> then)
{
    std::optional<std::optional<std::u16string>> earlier;
    if (saved)
        earlier = m_services.history.save(std::move(*saved));
    m_services.clipboard.writePlainText(std::move(text),
        [this, guard = QPointer(m_context.get()), earlier = std::move(earlier), then](bool written) mutable {
            if (!guard)
                return;
            // Another program's copy won: nothing was replaced, so there is nothing to restore.
            if (!written && earlier)
                m_services.history.revert(std::move(*earlier));
            m_services.monitor.refresh();
            then(written);
        });
}

void ClipboardActions::rewriteClipboard(ReadMode mode, Compute compute, Done done)
{
    readClipboard([mode](ClipboardManager& clipboard) { return clipboard.readTextWithSource(mode); },
        [this, compute, done](std::optional<ClipboardManager::ReadText> read) {
            if (!read) {
                m_services.monitor.refresh();
                showAlert(lineToolMessages::noText);
                done();
                return;
            }
            auto const length = read->text.size();
            auto text = std::make_shared<ClipboardManager::ReadText>(std::move(*read));
            // Computing is pure, so it may go first: a computation that gives up then leaves
            // nothing saved, as every other failure does.
            workOn(
                length,
                [text, compute] {
                    Rewrite rewrite { compute(text->text), std::nullopt };
                    if (rewrite.result.newText && text->fromPlainString)
                        rewrite.saved = std::move(text->text);
                    return rewrite;
                },
                [this, done](Rewrite rewrite) {
                    if (rewrite.result.failureMessage) {
                        showAlert(*rewrite.result.failureMessage);
                        done();
                        return;
                    }
                    if (!rewrite.result.newText) {
                        done();
                        return;
                    }
                    saveAndWrite(std::move(rewrite.saved), std::move(*rewrite.result.newText),
                        [done](bool) { done(); });
                });
        });
}

void ClipboardActions::transformClipboard(TextTransformKind kind)
{
    enqueue([this, kind](Done done) {
        TextTransformer transformer;
        transformer.protectedTerms = m_services.termsStore.terms();
        transformer.protectionOptions = m_services.settings.protectionOptions();
        rewriteClipboard(
            ReadMode::strict,
            [transformer, kind](std::u16string_view text) {
                return LineToolResult::write(transformer.transform(text, kind));
            },
            done);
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
        m_services.settings.setAutomaticallyClearFormatting(true);
        readClipboard([](ClipboardManager& clipboard) { return clipboard.plainTextIfRich(); },
            [this, done](std::optional<std::u16string> text) {
                if (!text) {
                    done();
                    return;
                }
                m_services.clipboard.writePlainText(std::move(*text), [this, done](bool written) {
                    if (written)
                        m_services.monitor.refresh();
                    done();
                });
            });
    });
}

void ClipboardActions::pastePlainText(PasteMode mode)
{
    bool const interactive = mode == PasteMode::interactive;
    enqueue([this, interactive](Done done) {
        readClipboard(
            [](ClipboardManager& clipboard) { return clipboard.readTextWithSource(ReadMode::lenient); },
            [this, interactive, done](std::optional<ClipboardManager::ReadText> read) {
                if (!read || ClipboardManager::isBlank(read->text)) {
                    if (interactive) {
                        m_services.monitor.refresh();
                        showAlert(lineToolMessages::noText);
                    }
                    done();
                    return;
                }
                auto const length = read->text.size();
                auto text = std::make_shared<ClipboardManager::ReadText>(std::move(*read));
                workOn(
                    length,
                    [text] {
                        Rewrite rewrite { LineToolResult::write(
                                              ClipboardManager::normalizeLineBreaks(text->text)),
                            std::nullopt };
                        if (text->fromPlainString)
                            rewrite.saved = std::move(text->text);
                        return rewrite;
                    },
                    [this, interactive, done](Rewrite rewrite) {
                        saveAndWrite(std::move(rewrite.saved), std::move(*rewrite.result.newText),
                            [this, interactive, done](bool written) {
                                // Pasting now would paste the other program's copy.
                                if (written) {
                                    m_services.keystrokes.postPasteKeystroke();
                                    if (interactive)
                                        m_services.monitor.refresh();
                                }
                                done();
                            });
                    });
            });
    });
}

void ClipboardActions::restoreClipboard()
{
    enqueue([this](Done done) {
        auto saved = m_services.history.savedText();
        if (!saved) {
            done();
            return;
        }
        m_services.clipboard.writePlainText(*saved, [this, done](bool written) {
            // A restore that did not happen leaves the saved text to be restored later.
            if (written)
                m_services.history.clear();
            m_services.monitor.refresh();
            done();
        });
    });
}

void ClipboardActions::restoreCaptureFromHistory(std::string_view identifier)
{
    auto id = Uuid::parse(identifier);
    if (!id)
        return;
    enqueue([this, id = *id](Done done) {
        auto text = m_services.captures.text(id);
        if (!text) {
            done();
            return;
        }
        readClipboard(
            [](ClipboardManager& clipboard) {
                return clipboard.pasteboard().stringForType(PasteboardType::string);
            },
            [this, text = std::move(*text), done](std::optional<std::u16string> plain) {
                saveAndWrite(std::move(plain), text, [done](bool) { done(); });
            });
    });
}

void ClipboardActions::runLineTool(LineToolCommand command)
{
    enqueue([this, command](Done done) {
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
        readClipboard(
            [](ClipboardManager& clipboard) {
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
                saveAndWrite(std::move(html.plain), std::move(*html.text), [done](bool) { done(); });
            });
    });
}

} // namespace wordloom
