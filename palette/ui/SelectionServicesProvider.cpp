// SPDX-License-Identifier: MIT
#include "palette/ui/SelectionServicesProvider.h"

#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "palette/ServicesRequest.h"
#include "platform/FocusedSelection.h"
#include "platform/KeystrokePoster.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

namespace wordloom {

// Replaces the selection by way of the clipboard. A request that yields no result is declined
// before the clipboard is touched; otherwise the old text is saved, the result written, the
// monitor refreshed and the paste keystroke posted, in that order.
SelectionServicesProvider::SelectionServicesProvider(
    ProtectedTermsStore& termsStore, SelectionServicesServices services)
    : m_termsStore(termsStore)
    , m_services(services)
{
}

void SelectionServicesProvider::performService(TextTransformKind kind, Done done)
{
    auto report = [done = std::move(done)](ServiceOutcome outcome) {
        if (done)
            done(outcome);
    };
    // The terms and options are read at every request, so a term added a moment ago counts.
    auto result = handleServiceRequest(m_services.selection.selectedText(), m_termsStore.terms(),
        m_services.settings.protectionOptions(), kind);
    if (!result) {
        report(ServiceOutcome::declined);
        return;
    }
    // Has to come before the write, which replaces the very text being saved.
    m_services.history.saveCurrentClipboard();
    m_services.clipboard.writePlainText(*result);
    m_services.monitor.refresh();
    // The callback holds its own copy of `report`, and with it `done`, so the answer may arrive
    // after this method has returned.
    m_services.keystrokes.postPasteKeystroke(
        [report](bool posted) { report(posted ? ServiceOutcome::carriedOut : ServiceOutcome::declined); });
}

} // namespace wordloom
