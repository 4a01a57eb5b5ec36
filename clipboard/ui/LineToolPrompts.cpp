// SPDX-License-Identifier: MIT
#include "clipboard/ui/LineToolPrompts.h"

namespace wordloom {

namespace {

// Turns a menu command into a prepared line tool, asking the user first where the command needs an
// answer. promptForLineTool() picks the path: commands without questions are prepared at once, the
// others go through a helper that asks the presenter and hands the answer to the matching prepare
// function. A cancelled prompt at any step ends silently, while missing usable text is refused
// with a reason. The choice helper shared by several commands lists the options in array order and
// preselects the first.
template<typename Option, std::size_t count>
std::optional<Option> choose(Presenter& presenter, std::u16string_view title, std::u16string_view message,
    std::array<Option, count> const& options)
{
    std::vector<std::u16string> titles;
    // The titles keep the order of options, since the index that comes back is applied to that
    // array. The qualified call is needed because the parameter title hides the function of that
    // name.
    for (auto option : options)
        titles.emplace_back(wordloom::title(option));
    auto index = presenter.promptForChoice(title, message, titles, 0);
    if (!index)
        return std::nullopt;
    // Not range-checked: the presenter must return an index below the number of titles it was
    // given.
    return options[*index];
}

PreparedLineTool numberLines(Presenter& presenter)
{
    auto style = choose(presenter, u"Number Lines", u"Choose a numbering style.", allNumberingStyles);
    return style ? prepareNumberLines(*style) : PreparedLineTool::endSilently();
}

PreparedLineTool joinLines(Presenter& presenter)
{
    auto separator
        = choose(presenter, u"Join Lines", u"Choose a separator between joined lines.", allJoinSeparators);
    return separator ? prepareJoinLines(std::u16string(separatorText(*separator)))
                     : PreparedLineTool::endSilently();
}

PreparedLineTool splitLines(Presenter& presenter)
{
    auto delimiter = choose(presenter, u"Split to Lines",
        u"Choose how to split the clipboard text into lines.", allSplitDelimiters);
    if (!delimiter)
        return PreparedLineTool::endSilently();
    // A delimiter with a text of its own needs no further question; one without leads to the
    // second prompt.
    if (auto text = delimiterText(*delimiter))
        return prepareSplitLines(std::u16string(*text));
    auto entry = presenter.promptForText(u"Custom Delimiter", u"Enter the text to split on.", u"|");
    // Only cancelling ends silently. An empty entry is still an answer and is passed on to the
    // prepare function.
    return entry ? prepareSplitLinesWithCustomDelimiter(*entry) : PreparedLineTool::endSilently();
}

PreparedLineTool linesMatchingRegex(Presenter& presenter)
{
    auto preset = choose(
        presenter, u"Lines Matching Regex", u"Choose a pattern preset or enter your own.", allRegexPresets);
    if (!preset)
        return PreparedLineTool::endSilently();
    // As with the delimiters, a preset that has no pattern means the user types one.
    if (auto pattern = presetPattern(*preset))
        return prepareLinesMatching(*pattern);
    auto entry = presenter.promptForText(u"Custom Regex",
        u"Enter a regular expression. Matching lines are copied to the clipboard.", u"^\\d+");
    return entry ? prepareLinesMatchingCustomPattern(*entry) : PreparedLineTool::endSilently();
}

PreparedLineTool linesContaining(Presenter& presenter, bool hasUsableText)
{
    // Checked before the prompt, so nobody types an answer for a clipboard that has no text to
    // work on.
    if (auto failure = usableTextFailure(hasUsableText))
        return PreparedLineTool::refuse(*failure);
    auto entry = presenter.promptForText(u"Lines Containing",
        u"Enter text or a character. Only matching lines are copied to the clipboard.", u"@");
    return entry ? prepareLinesContaining(*entry) : PreparedLineTool::endSilently();
}

PreparedLineTool findAndReplace(Presenter& presenter, bool hasUsableText)
{
    if (auto failure = usableTextFailure(hasUsableText))
        return PreparedLineTool::refuse(*failure);
    // The replace button can be enabled unconditionally, because the lack of usable text was
    // refused just above.
    auto request = presenter.showFindReplaceDialog(true);
    return request ? prepareFindAndReplace(std::move(*request)) : PreparedLineTool::endSilently();
}

} // namespace

PreparedLineTool promptForLineTool(LineToolCommand command, Presenter& presenter, bool hasUsableText)
{
    // There is no default label, so a compiler can warn about a command without a case.
    switch (command) {
    case LineToolCommand::sortLines:
        return prepareSortLines();
    case LineToolCommand::removeDuplicateLines:
        return prepareRemoveDuplicateLines();
    case LineToolCommand::removeEmptyLines:
        return prepareRemoveEmptyLines();
    case LineToolCommand::numberLines:
        return numberLines(presenter);
    case LineToolCommand::bulletLines:
        return prepareBulletLines();
    case LineToolCommand::joinLines:
        return joinLines(presenter);
    case LineToolCommand::splitLines:
        return splitLines(presenter);
    case LineToolCommand::linesMatchingRegex:
        return linesMatchingRegex(presenter);
    case LineToolCommand::linesContaining:
        return linesContaining(presenter, hasUsableText);
    case LineToolCommand::fixWhitespace:
        return prepareFixWhitespace();
    case LineToolCommand::findAndReplaceClipboard:
        return findAndReplace(presenter, hasUsableText);
    }
    // Reached only by a value that has no case above; such a command does nothing and shows
    // nothing.
    return PreparedLineTool::endSilently();
}

} // namespace wordloom
