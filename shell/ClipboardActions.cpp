// SPDX-License-Identifier: MIT
#include "shell/ClipboardActions.h"

#include "capture/CaptureHistory.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/Presenter.h"
#include "platform/KeystrokePoster.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

namespace wordloom {

ClipboardActions::ClipboardActions(ClipboardActionServices services)
    : m_services(services)
{
}

void ClipboardActions::showAlert(std::u16string_view message)
{
    m_services.presenter.showAlert(message);
}

void ClipboardActions::rewriteClipboard(bool strict, Compute const& compute)
{
    auto text = m_services.clipboard.readText(strict);
    if (!text) {
        m_services.monitor.refresh();
        showAlert(lineToolMessages::noText);
        return;
    }
    // Computing is pure, so it may go first: a computation that gives up then leaves nothing
    // saved, as every other failure does.
    auto result = compute(*text);
    if (result.failureMessage) {
        showAlert(*result.failureMessage);
        return;
    }
    if (!result.newText)
        return;
    m_services.history.saveCurrentClipboard();
    m_services.clipboard.writePlainText(*result.newText);
    m_services.monitor.refresh();
}

void ClipboardActions::transformClipboard(TextTransformKind kind)
{
    TextTransformer transformer;
    transformer.protectedTerms = m_services.termsStore.terms();
    transformer.protectionOptions = m_services.settings.protectionOptions();
    rewriteClipboard(true,
        [&](std::u16string_view text) { return LineToolResult::write(transformer.transform(text, kind)); });
}

void ClipboardActions::clearFormatting()
{
    rewriteClipboard(false, [](std::u16string_view text) {
        return LineToolResult::write(ClipboardManager::normalizeLineBreaks(text));
    });
}

void ClipboardActions::switchOnAutomaticClearFormatting()
{
    m_services.settings.setAutomaticallyClearFormatting(true);
    if (m_services.clipboard.clearFormattingIfRich())
        m_services.monitor.refresh();
}

void ClipboardActions::pastePlainText(bool interactive)
{
    auto text = m_services.clipboard.readText(false);
    if (!text || ClipboardManager::isBlank(*text)) {
        if (interactive) {
            m_services.monitor.refresh();
            showAlert(lineToolMessages::noText);
        }
        return;
    }
    m_services.history.saveCurrentClipboard();
    m_services.clipboard.writePlainText(ClipboardManager::normalizeLineBreaks(*text));
    m_services.monitor.refresh();
    m_services.keystrokes.postPasteKeystroke();
    if (interactive)
        m_services.monitor.refresh();
}

void ClipboardActions::restoreClipboard()
{
    auto saved = m_services.history.savedText();
    if (!saved)
        return;
    m_services.clipboard.writePlainText(*saved);
    m_services.history.clear();
    m_services.monitor.refresh();
}

void ClipboardActions::restoreCaptureFromHistory(std::string_view identifier)
{
    auto id = Uuid::parse(identifier);
    if (!id)
        return;
    auto text = m_services.captures.text(*id);
    if (!text)
        return;
    m_services.history.saveCurrentClipboard();
    m_services.clipboard.writePlainText(*text);
    m_services.monitor.refresh();
}

void ClipboardActions::runLineTool(LineToolCommand command)
{
    auto prepared = promptForLineTool(command, m_services.presenter, m_services.monitor.hasUsableText());
    if (prepared.failureMessage) {
        showAlert(*prepared.failureMessage);
        return;
    }
    if (prepared.run)
        rewriteClipboard(true, *prepared.run);
}

void ClipboardActions::htmlToPlainText()
{
    auto text = m_services.clipboard.readHTMLText();
    if (!text) {
        showAlert(lineToolMessages::noHtml);
        return;
    }
    m_services.history.saveCurrentClipboard();
    m_services.clipboard.writePlainText(ClipboardManager::normalizeLineBreaks(*text));
    m_services.monitor.refresh();
}

} // namespace wordloom
