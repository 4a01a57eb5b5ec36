// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/LineTools.h"
#include "widgets/FindReplaceRequest.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

namespace lineToolMessages {
inline constexpr std::u16string_view noText = u"Clipboard does not contain text.";
inline constexpr std::u16string_view noHtml = u"Clipboard does not contain HTML.";
inline constexpr std::u16string_view enterDelimiter = u"Enter a delimiter.";
inline constexpr std::u16string_view enterRegexPattern = u"Enter a regex pattern.";
inline constexpr std::u16string_view invalidRegex = u"Invalid regular expression.";
inline constexpr std::u16string_view enterTextToMatch = u"Enter text to match.";
inline constexpr std::u16string_view regexTooSlow = u"Regular expression took too long to match.";
} // namespace lineToolMessages

// What a command does with the clipboard text it read: write a new text, show a failure in
// the warning alert, or neither (end silently). Failures leave the clipboard as it was.
struct LineToolResult {
    std::optional<std::u16string> newText;
    std::optional<std::u16string> failureMessage;

    static LineToolResult write(std::u16string text) { return { std::move(text), std::nullopt }; }
    static LineToolResult fail(std::u16string_view message)
    {
        return { std::nullopt, std::u16string(message) };
    }
    bool operator==(LineToolResult const&) const = default;
};

using LineToolRun = std::function<LineToolResult(std::u16string_view clipboardText)>;

// A command once its prompts are answered and checked, before the clipboard is read: ready to
// run, refused with a message, or ended silently (both empty).
struct PreparedLineTool {
    std::optional<LineToolRun> run;
    std::optional<std::u16string> failureMessage;

    static PreparedLineTool ready(LineToolRun run) { return { std::move(run), std::nullopt }; }
    static PreparedLineTool refuse(std::u16string_view message)
    {
        return { std::nullopt, std::u16string(message) };
    }
    static PreparedLineTool endSilently() { return {}; }
};

PreparedLineTool prepareSortLines();
PreparedLineTool prepareRemoveDuplicateLines();
PreparedLineTool prepareRemoveEmptyLines();
PreparedLineTool prepareNumberLines(NumberingStyle style);
PreparedLineTool prepareBulletLines();
PreparedLineTool prepareFixWhitespace();
PreparedLineTool prepareJoinLines(std::u16string separator);

// The delimiter as used; empty is refused.
PreparedLineTool prepareSplitLines(std::u16string delimiter);
// The user's own delimiter, trimmed of spaces and newlines first.
PreparedLineTool prepareSplitLinesWithCustomDelimiter(std::u16string_view entry);

// The pattern as used: a preset's, or a custom one already trimmed.
PreparedLineTool prepareLinesMatching(std::u16string_view pattern);
// The user's own pattern, trimmed of spaces and newlines first; empty is refused.
PreparedLineTool prepareLinesMatchingCustomPattern(std::u16string_view entry);

// Checked before Lines Containing and Find & Replace show their prompt, on the clipboard
// state as last refreshed.
std::optional<std::u16string> usableTextFailure(bool hasUsableText);
PreparedLineTool prepareLinesContaining(std::u16string_view entry);
PreparedLineTool prepareFindAndReplace(FindReplaceRequest request);

} // namespace wordloom
