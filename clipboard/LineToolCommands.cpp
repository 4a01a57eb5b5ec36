// SPDX-License-Identifier: MIT
#include "clipboard/LineToolCommands.h"

#include <memory>

namespace wordloom {

namespace {

// Builds the run of each line tool from the user's answers. Entries are checked while preparing,
// so a refusal or a silent end is settled before any text is passed in, and a run that is handed
// back owns copies of its settings. Tools that cannot fail go through always, whose run writes
// whatever the tool returns. The regex tool builds its run itself, since matching may give up and
// must then report a failure in place of a text.
template<typename Tool> PreparedLineTool always(Tool tool)
{
    return PreparedLineTool::ready(
        [tool](std::u16string_view text) { return LineToolResult::write(tool(text)); });
}

} // namespace

PreparedLineTool prepareSortLines()
{
    return always(sortedLines);
}

PreparedLineTool prepareRemoveDuplicateLines()
{
    return always(deduplicatedLines);
}

PreparedLineTool prepareRemoveEmptyLines()
{
    return always(nonEmptyLines);
}

PreparedLineTool prepareNumberLines(NumberingStyle style)
{
    return always([style](std::u16string_view text) { return numberedLines(text, style); });
}

PreparedLineTool prepareBulletLines()
{
    return always(bulletedLines);
}

PreparedLineTool prepareFixWhitespace()
{
    return always(fixedWhitespace);
}

PreparedLineTool prepareJoinLines(std::u16string separator)
{
    // Moved into the closure because the parameter is gone by the time the run is called.
    return always([separator = std::move(separator)](
                      std::u16string_view text) { return joinedLines(text, separator); });
}

PreparedLineTool prepareSplitLines(std::u16string delimiter)
{
    if (delimiter.empty())
        return PreparedLineTool::refuse(lineToolMessages::enterDelimiter);
    return always([delimiter = std::move(delimiter)](std::u16string_view text) {
        // Only an empty delimiter yields nothing, and then the text read goes back unchanged.
        return splitText(text, delimiter).value_or(std::u16string(text));
    });
}

PreparedLineTool prepareSplitLinesWithCustomDelimiter(std::u16string_view entry)
{
    // Trimming comes before the empty check in prepareSplitLines, so an entry of spaces alone is
    // refused and ", " becomes ",". A lone tab survives, as it is not in the class trimmed here.
    return prepareSplitLines(std::u16string(trimmedSpacesAndNewlines(entry)));
}

PreparedLineTool prepareLinesMatching(std::u16string_view pattern)
{
    auto compiled = LinePattern::compile(pattern);
    if (!compiled)
        return PreparedLineTool::refuse(lineToolMessages::invalidRegex);
    // The run may be copied, a compiled pattern cannot: the copies share it.
    auto shared = std::make_shared<LinePattern>(std::move(*compiled));
    return PreparedLineTool::ready([shared](std::u16string_view text) {
        LinesMatchingResult matching = linesMatching(text, *shared);
        // Tested before the text is looked at: value_or would otherwise write a result for a
        // search that never finished.
        if (matching.gaveUp)
            return LineToolResult::fail(lineToolMessages::regexTooSlow);
        // No matching line is not a failure: the empty text is written.
        return LineToolResult::write(matching.text.value_or(std::u16string()));
    });
}

PreparedLineTool prepareLinesMatchingCustomPattern(std::u16string_view entry)
{
    auto pattern = trimmedSpacesAndNewlines(entry);
    // prepareLinesMatching has no check for an empty pattern, so it is made here.
    if (pattern.empty())
        return PreparedLineTool::refuse(lineToolMessages::enterRegexPattern);
    return prepareLinesMatching(pattern);
}

// Gives the failure, not the text: nothing means the command may go on.
std::optional<std::u16string> usableTextFailure(bool hasUsableText)
{
    if (hasUsableText)
        return std::nullopt;
    return std::u16string(lineToolMessages::noText);
}

PreparedLineTool prepareLinesContaining(std::u16string_view entry)
{
    auto query = trimmedSpacesAndNewlines(entry);
    if (query.empty())
        return PreparedLineTool::refuse(lineToolMessages::enterTextToMatch);
    // The query is a view into the entry, so the run keeps its own copy.
    return always(
        [query = std::u16string(query)](std::u16string_view text) { return linesContaining(text, query); });
}

PreparedLineTool prepareFindAndReplace(FindReplaceRequest request)
{
    // Tested untrimmed, so that a single space can be searched for.
    if (request.find.empty())
        return PreparedLineTool::endSilently();
    return always([request = std::move(request)](std::u16string_view text) {
        return replacedText(text, request.find, request.replacement, request.matchCase);
    });
}

} // namespace wordloom
