// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// How a command reads the clipboard: the transforms and line tools read strictly (blank text
// counts as none, HTML is not read); clearing formatting and pasting read leniently.
enum class ReadMode { strict, lenient };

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

    // What a command read, and whether it is the clipboard's plain-text string: that very
    // text, and no second read, is what Restore Previous Clipboard keeps (nothing when it came
    // from RTF or HTML).
    struct ReadText {
        std::u16string text;
        bool fromPlainString { false };
    };

    // Plain text, else RTF, else (lenient only) HTML; the first representation present
    // decides. Strict mode treats blank text as no text. The text is never trimmed.
    std::optional<std::u16string> readText(ReadMode mode);
    std::optional<ReadText> readTextWithSource(ReadMode mode);
    // The rendered text of the clipboard's HTML, or of a plain string that looks like HTML.
    std::optional<std::u16string> readHTMLText();
    static bool containsRichText(std::vector<std::string> const& types);
    // Replaces rich contents by their plain text; true when it wrote.
    bool clearFormattingIfRich();
    // What clearFormattingIfRich() would write; nothing when it would leave the clipboard alone.
    std::optional<std::u16string> plainTextIfRich();
    // Leaves the clipboard holding this one plain-text representation and nothing else; false
    // when another program's copy won the race for it (see the overload).
    bool writePlainText(std::u16string_view text);
    // The same, telling `settled` once known whether the clipboard took the text: a write that
    // lost a race may be retried by the pasteboard and win after all.
    // The text is taken over, not copied.
    void writePlainText(std::u16string text, std::function<void(bool written)> settled);

    // Calls `then` once reads answer without waiting on another program (see Pasteboard).
    void whenReadable(std::function<void()> then) { m_pasteboard.whenReadable(std::move(then)); }
    Pasteboard& pasteboard() { return m_pasteboard; }

    // CR LF, then every remaining CR, become LF; other separators stay.
    static std::u16string normalizeLineBreaks(std::u16string_view text);
    // Empty once Z*, U+000A to U+000D and U+0085 are stripped from both ends.
    static bool isBlank(std::u16string_view text);

private:
    std::optional<std::u16string> readRtfText();

    Pasteboard& m_pasteboard;
};

} // namespace wordloom
