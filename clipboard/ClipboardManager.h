// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The one place that knows how text is read from and written to the clipboard. It keeps no
// state of its own: every answer is about the clipboard as it is at the moment of the call.
class ClipboardManager {
public:
    explicit ClipboardManager(Pasteboard& pasteboard)
        : m_pasteboard(pasteboard)
    {
    }

    // Type names that mark a clipboard as holding rich text; the last five are legacy names
    // some applications still publish, compared as exact strings.
    static constexpr std::array<std::string_view, 8> richTextTypes {
        PasteboardType::rtf,
        PasteboardType::rtfd,
        PasteboardType::html,
        "com.apple.webarchive",
        "Apple Web Archive pasteboard type",
        "Apple HTML pasteboard type",
        "NeXT Rich Text Format v1.0 pasteboard type",
        "NeXT RTFD pasteboard type",
    };

    // Plain text, else RTF, else (lenient only) HTML; the first representation present
    // decides. Strict mode treats blank text as no text. The text is never trimmed.
    std::optional<std::u16string> readText(bool strict);
    // The rendered text of the clipboard's HTML, or of a plain string that looks like HTML.
    std::optional<std::u16string> readHTMLText();
    static bool containsRichText(std::vector<std::string> const& types);
    // Replaces rich contents by their plain text; true when it wrote.
    bool clearFormattingIfRich();
    // Leaves the clipboard holding this one plain-text representation and nothing else.
    void writePlainText(std::u16string_view text);

    // CR LF, then every remaining CR, become LF; other separators stay.
    static std::u16string normalizeLineBreaks(std::u16string_view text);
    // Empty once Z*, U+000A to U+000D and U+0085 are stripped from both ends.
    static bool isBlank(std::u16string_view text);

private:
    std::optional<std::u16string> readRtfText();

    Pasteboard& m_pasteboard;
};

} // namespace wordloom
