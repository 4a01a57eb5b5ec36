// SPDX-License-Identifier: MIT
// The rich-text filters, run by the rich-text helper: kept apart from the rest of
// wordloom-text so that it never loads the HTML parser.
#include "cli/RichTextCli.h"

#include "clipboard/ClipboardManager.h"
#include "clipboard/HtmlReader.h"
#include "clipboard/RtfReader.h"
#include "text/Utf8.h"

namespace wordloom::cli {

namespace {

// The readers the clipboard commands use, with the rules those commands apply to what they
// return, so the filter and the menu command can never disagree.
FilterResult plainTextResult(std::optional<std::u16string> text, char const* noTextMessage)
{
    if (!text)
        return FilterResult::inputBack(
            std::string("wordloom-text: ") + noTextMessage + "\n", exitInvalidInput);
    return { utf8FromUtf16(ClipboardManager::normalizeLineBreaks(*text)), {}, 0 };
}

} // namespace

// As HTML to Plain Text: the rendered text unless it is blank.
FilterResult htmlToText(std::string_view document)
{
    // The reader would take a document too large for it as one without text.
    if (document.size() > htmlMaximumInputBytes)
        return FilterResult::inputBack("wordloom-text: the document is larger than the 1 GiB html-to-text "
                                       "takes; it was left unchanged\n",
            exitInvalidInput);
    // Rendered blank, a document holds no HTML text for HTML to Plain Text either.
    auto text = plainTextFromHtml(document);
    if (text && ClipboardManager::isBlank(*text))
        text.reset();
    return plainTextResult(std::move(text), "Input does not contain HTML.");
}

// As Clear Formatting of a clipboard holding this RTF: lenient, so blank text is kept.
FilterResult rtfToText(std::string_view document)
{
    return plainTextResult(plainTextFromRtf(document), "Input does not contain RTF.");
}

std::optional<FilterAction> richTextFilter(std::string_view operation)
{
    if (operation == htmlToTextName)
        return FilterAction(htmlToText);
    if (operation == rtfToTextName)
        return FilterAction(rtfToText);
    return std::nullopt;
}

} // namespace wordloom::cli
