// SPDX-License-Identifier: MIT
#include "palette/ui/SelectionServicesProvider.h"

#include "palette/ServicesRequest.h"
#include "platform/FocusedSelection.h"
#include "platform/KeystrokePoster.h"
#include "settings/ProtectedTermsStore.h"

#include <QApplication>
#include <QWidget>

namespace wordloom {

namespace {

// While our own menu or a grab of ours holds the keyboard, the paste keystroke would reach us,
// not the application whose selection it is meant to replace.
bool keyboardHeldHere()
{
    return QApplication::activePopupWidget() || QWidget::keyboardGrabber();
}

} // namespace

SelectionServicesProvider::SelectionServicesProvider(
    ProtectedTermsStore& termsStore, SelectionServicesServices services)
    : m_termsStore(termsStore)
    , m_services(services)
    , m_cut(std::make_unique<SelectionCut>(services.rewrite.clipboard().pasteboard(), services.keystrokes))
{
}

SelectionServicesProvider::~SelectionServicesProvider() = default;

void SelectionServicesProvider::performService(TextTransformKind kind, Done done)
{
    if (m_busy) {
        finish(done, ServiceOutcome::declined, "another in-place transform is under way");
        return;
    }
    if (keyboardHeldHere()) {
        finish(done, ServiceOutcome::declined, "Wordloom's own menu or window holds the keyboard");
        return;
    }
    if (m_services.selection.focusIsOnATerminal()) {
        finish(done, ServiceOutcome::declined,
            "the window in front is a terminal, which takes keys as input for the program in it: "
            "nothing was sent. Copy the text and use the tray menu's transforms instead");
        return;
    }
    // The terms and options are read at every request, so a term added a moment ago counts.
    auto const transformer = m_services.rewrite.transformer(m_termsStore.terms());
    auto selected = m_services.selection.selectedText();
    auto result
        = handleServiceRequest(selected, transformer.protectedTerms, transformer.protectionOptions, kind);
    if (!result) {
        finish(done, ServiceOutcome::declined, "there is no selected text in the window in front");
        return;
    }
    m_busy = true;
    // The user's clipboard is read before the cut replaces it: Restore brings back what it
    // held just before, or nothing, never a text from an earlier request.
    m_services.rewrite.read(
        [](ClipboardManager& clipboard) {
            return clipboard.pasteboard().stringForType(PasteboardType::string);
        },
        [this, alive = std::weak_ptr<bool>(m_alive), result = std::move(*result),
            selected = std::move(*selected),
            done = std::move(done)](std::optional<std::u16string> userText) mutable {
            if (alive.expired())
                return;
            m_cut->cut(selected,
                [this, alive, result = std::move(result), selected, userText = std::move(userText),
                    done = std::move(done)](SelectionCut::Outcome cut) mutable {
                    if (alive.expired())
                        return;
                    // A field that copies on the cut keystroke but keeps its text (read-only)
                    // still shows the selection.
                    if (cut.cut && m_services.selection.stillSelected(selected))
                        cut.cut = false;
                    if (cut.cut)
                        replaceCut(
                            std::move(result), std::move(selected), std::move(userText), std::move(done));
                    else
                        declineUncut(cut, std::move(userText), std::move(done));
                });
        });
}

void SelectionServicesProvider::replaceCut(
    std::u16string result, std::u16string selected, std::optional<std::u16string> userText, Done done)
{
    m_services.rewrite.replace({ std::move(result), std::move(userText), true },
        [this, alive = std::weak_ptr<bool>(m_alive), selected = std::move(selected), done = std::move(done)](
            ClipboardRewrite::Replaced replaced) mutable {
            if (alive.expired())
                return;
            if (!replaced.written) {
                finish(done, ServiceOutcome::notPasted,
                    "another program took the clipboard before the result could be pasted; the "
                    "selected text was cut");
                return;
            }
            paste(std::move(selected), std::move(done));
        });
}

// The application did not cut (read-only text, a widget without the cut key, another widget
// holding the selection): its text is as it was. If it copied instead, the user's clipboard
// comes back.
void SelectionServicesProvider::declineUncut(
    SelectionCut::Outcome cut, std::optional<std::u16string> userText, Done done)
{
    std::string const explanation = "the application in front did not cut its selection with Ctrl+X, so "
                                    "Wordloom could not replace it; nothing was changed";
    if (!cut.clipboardChanged || !userText) {
        finish(done, ServiceOutcome::declined, explanation);
        return;
    }
    m_services.rewrite.write(std::move(*userText),
        [this, alive = std::weak_ptr<bool>(m_alive), explanation, done = std::move(done)](bool) {
            if (!alive.expired())
                finish(done, ServiceOutcome::declined, explanation);
        });
}

void SelectionServicesProvider::paste(std::u16string selected, Done done)
{
    m_services.keystrokes.postPasteKeystroke([this, alive = std::weak_ptr<bool>(m_alive),
                                                 selected = std::move(selected), done](bool posted) mutable {
        if (alive.expired())
            return;
        if (posted) {
            finish(done, ServiceOutcome::carriedOut);
            return;
        }
        // The selection is already out of the application: the clipboard gets it back, so that
        // a paste restores it; Restore keeps the user's clipboard.
        m_services.rewrite.write(std::move(selected), [this, alive, done](bool) {
            if (!alive.expired())
                finish(done, ServiceOutcome::notPasted,
                    "the paste keystroke could not be sent after the selection was cut; paste (Ctrl+V) "
                    "puts the selected text back, and Restore Previous Clipboard brings back the clipboard");
        });
    });
}

void SelectionServicesProvider::finish(Done const& done, ServiceOutcome outcome, std::string explanation)
{
    m_busy = false;
    m_explanation = std::move(explanation);
    if (done)
        done(outcome);
}

} // namespace wordloom
