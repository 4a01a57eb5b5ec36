// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardManager.h"

#include "clipboard/HtmlReader.h"
#include "clipboard/LineTools.h"
#include "clipboard/RtfReader.h"
#include "text/Utf8.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace wordloom {

namespace {

// Text with a lone surrogate has no UTF-8 form.
bool encodesAsUtf8(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lead and its trail are stepped over together: D83D DE00 passes, while DE00 alone
        // reaches the branch below and fails.
        if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i;
        else if (U16_IS_SURROGATE(text[i]))
            return false;
    }
    return true;
}

std::optional<std::u16string> unlessBlank(std::optional<std::u16string> text, bool strict)
{
    // Only strict reads reject blank text; a missing text passes through as missing in either
    // mode.
    if (text && strict && ClipboardManager::isBlank(*text))
        return std::nullopt;
    return text;
}

} // namespace

std::optional<std::u16string> ClipboardManager::readText(ReadMode mode)
{
    auto read = readTextWithSource(mode);
    if (!read)
        return std::nullopt;
    return std::move(read->text);
}

std::optional<ClipboardManager::ReadText> ClipboardManager::readTextWithSource(ReadMode mode)
{
    bool const strict = mode == ReadMode::strict;
    if (auto plain = m_pasteboard.stringForType(PasteboardType::string)) {
        // A blank plain string ends a strict read here, without falling back to RTF.
        if (strict && isBlank(*plain))
            return std::nullopt;
        return ReadText { std::move(*plain), true };
    }
    auto text = readRtfText();
    // RTF that was read decides even when it is blank: strict mode then answers nothing, and HTML
    // is tried only when no RTF text came back.
    if (text)
        text = unlessBlank(std::move(text), strict);
    else if (!strict)
        text = readHTMLText();
    if (!text)
        return std::nullopt;
    return ReadText { std::move(*text), false };
}

std::optional<std::u16string> ClipboardManager::readRtfText()
{
    auto rtf = m_pasteboard.dataForType(PasteboardType::rtf);
    if (!rtf)
        return std::nullopt;
    return plainTextFromRtf(*rtf);
}

std::optional<std::u16string> ClipboardManager::readHTMLText()
{
    if (auto html = m_pasteboard.dataForType(PasteboardType::html)) {
        auto text = plainTextFromHtml(*html);
        // HTML data that yields no text or only blanks is not final; the plain string below still
        // gets its chance.
        if (text && !isBlank(*text))
            return text;
    }
    auto plain = m_pasteboard.stringForType(PasteboardType::string);
    // Both brackets must occur, in any order: "<b>hi</b>" is parsed and gives "hi", while "a < b"
    // is refused. A lone surrogate could not survive the conversion to UTF-8 below.
    if (!plain || plain->find(u'<') == std::u16string::npos || plain->find(u'>') == std::u16string::npos
        || !encodesAsUtf8(*plain))
        return std::nullopt;
    // These bytes were just encoded here, so the encoding is imposed and a charset named in the
    // markup is ignored.
    auto text = plainTextFromHtml(utf8FromUtf16(*plain), HtmlEncoding::utf8);
    return unlessBlank(std::move(text), true);
}

bool ClipboardManager::containsRichText(std::vector<std::string> const& types)
{
    return std::ranges::any_of(types, [](std::string const& type) {
        return std::ranges::find(richTextTypes, std::string_view(type)) != richTextTypes.end();
    });
}

bool ClipboardManager::clearFormattingIfRich()
{
    auto text = plainTextIfRich();
    if (!text)
        return false;
    // The text has to be read before this call, which empties the clipboard first.
    writePlainText(*text);
    return true;
}

std::optional<std::u16string> ClipboardManager::plainTextIfRich()
{
    // The type names are checked before any text is read, so a clipboard with plain text alone is
    // never rewritten.
    if (!containsRichText(m_pasteboard.types()))
        return std::nullopt;
    auto text = readText(ReadMode::lenient);
    // Rewriting would throw the rich contents away, so they stay when there is no visible text to
    // put in their place.
    if (!text || isBlank(*text))
        return std::nullopt;
    return normalizeLineBreaks(*text);
}

bool ClipboardManager::writePlainText(std::u16string_view text)
{
    m_pasteboard.clearContents();
    return m_pasteboard.setString(text, PasteboardType::string);
}

void ClipboardManager::writePlainText(std::u16string text, std::function<void(bool written)> settled)
{
    m_pasteboard.clearContents();
    // On immediate success the callback runs before this function returns, so callers must have
    // their state ready beforehand. Otherwise the pasteboard takes the callback over and reports
    // the outcome.
    if (m_pasteboard.takeString(std::move(text), PasteboardType::string))
        settled(true);
    else
        m_pasteboard.whenWriteSettled(std::move(settled));
}

std::u16string ClipboardManager::normalizeLineBreaks(std::u16string_view text)
{
    std::u16string result;
    // The result is never longer than the input, so this one allocation is enough.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            result.push_back(text[i]);
            continue;
        }
        result.push_back(u'\n');
        // The LF of a CR LF pair is skipped because its CR already wrote one: "a\r\n\rb" becomes
        // "a\n\nb".
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

bool ClipboardManager::isBlank(std::u16string_view text)
{
    // Empty text counts as blank too, since all_of holds for an empty range.
    return std::ranges::all_of(text, isSpacesAndNewlinesClass);
}

} // namespace wordloom
