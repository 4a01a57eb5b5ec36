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
{
}

void SelectionServicesProvider::performService(TextTransformKind kind, Done done)
{
    if (m_busy || keyboardHeldHere()) {
        if (done)
            done(ServiceOutcome::declined);
        return;
    }
    // The terms and options are read at every request, so a term added a moment ago counts.
    auto const transformer = m_services.rewrite.transformer(m_termsStore.terms());
    auto result = handleServiceRequest(
        m_services.selection.selectedText(), transformer.protectedTerms, transformer.protectionOptions, kind);
    if (!result) {
        if (done)
            done(ServiceOutcome::declined);
        return;
    }
    m_busy = true;
    // The clipboard is only the way in: Restore brings back what it held just before, or
    // nothing, never a text from an earlier request.
    m_services.rewrite.replaceCurrent(std::move(*result), true,
        [this, alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](
            ClipboardRewrite::Replaced replaced) {
            if (alive.expired())
                return;
            if (!replaced.written) {
                finish(done, ServiceOutcome::declined);
                return;
            }
            paste(std::move(replaced), done);
        });
}

void SelectionServicesProvider::paste(ClipboardRewrite::Replaced replaced, Done done)
{
    m_services.keystrokes.postPasteKeystroke([this, alive = std::weak_ptr<bool>(m_alive),
                                                 replaced = std::move(replaced), done](bool posted) mutable {
        if (alive.expired())
            return;
        if (posted) {
            finish(done, ServiceOutcome::carriedOut);
            return;
        }
        m_services.rewrite.takeBack(std::move(replaced), [this, alive, done](bool putBack) {
            if (!alive.expired())
                finish(done, putBack ? ServiceOutcome::declined : ServiceOutcome::notPasted);
        });
    });
}

void SelectionServicesProvider::finish(Done const& done, ServiceOutcome outcome)
{
    m_busy = false;
    if (done)
        done(outcome);
}

} // namespace wordloom
