// SPDX-License-Identifier: MIT
#include "clipboard/ui/LineToolPrompts.h"

#include "text/Utf8.h"
#include "widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using Answer = ScriptedPresenter::Answer;
using Kind = ScriptedPresenter::Kind;

// Drives promptForLineTool() with a scripted presenter that hands out prepared answers and records
// the prompts shown. The first test runs the prepared tool on a fixed sample and sorts the result
// into three outcomes: silent when there is neither a message nor anything to run, refused with a
// message, or ready with the new text. The second looks at the prompts themselves: wording,
// placeholder, number of options and preselected choice. No clipboard is involved; its state is
// only the flag passed in.
struct Outcome {
    enum { silent, refused, ready } kind;
    std::u16string text; // the failure message, or the new text for the sample
};

// Answers are given in the order of the prompts, and promptTitles lists the prompts that must
// appear, in that order. An empty list means the command must not ask anything, even if an answer
// is waiting.
struct Case {
    char const* name;
    LineToolCommand command;
    bool hasUsableText;
    std::vector<Answer> answers;
    std::vector<std::u16string> promptTitles;
    Outcome outcome;
};

// Small, but it gives the tools something to act on: a repeated line, an empty line, a comma, a
// semicolon, a digit and a lower-case x for the matching that ignores case.
constexpr std::u16string_view sample = u"b, a\nb, a\n\nc; 1 x";

Outcome outcomeOf(PreparedLineTool const& prepared)
{
    // Checked first, so a refusal is reported as such and the tool is not run.
    if (prepared.failureMessage)
        return { Outcome::refused, *prepared.failureMessage };
    if (prepared.run) {
        auto result = (*prepared.run)(sample);
        // A message from the tool itself is appended to the text, so an unexpected one makes the
        // comparison fail instead of passing unseen.
        return { Outcome::ready, result.newText.value_or(u"<none>") + result.failureMessage.value_or(u"") };
    }
    return { Outcome::silent, {} };
}

std::vector<std::u16string> titlesShown(ScriptedPresenter const& presenter)
{
    std::vector<std::u16string> titles;
    for (auto const& shown : presenter.shown())
        titles.push_back(shown.title);
    return titles;
}

TEST(LineToolPrompts, EachCommandAsksInOrderAndValidatesItsAnswers)
{
    using C = LineToolCommand;
    ScriptedPresenter::Cancel const cancel;
    // Positions in the option lists, counted from zero. Split has four options and regex has six,
    // so 3 and 5 are the last ones, which open a second prompt for free text.
    std::size_t const first = 0, second = 1, last = 3, custom = 5;
    // Typed entries are trimmed before they are checked: a single space is refused as a delimiter,
    // and the regex entry of a space, a line feed and an em space counts as blank. The delimiter "
    // ;\n" becomes ";" and cuts "c; 1 x" into "c" and "1 x", the pieces trimmed too. Joining drops
    // the empty line. Numbering asks even when no usable text is known, while Lines Containing and
    // Find & Replace refuse before they prompt. A search that finds nothing is still ready, with
    // the sample unchanged.
    Case const cases[] = {
        { "sort asks nothing", C::sortLines, true, {}, {}, { Outcome::ready, sortedLines(sample) } },
        { "number with the second style", C::numberLines, true, { second }, { u"Number Lines" },
            { Outcome::ready, numberedLines(sample, NumberingStyle::zeroPaddedPeriod) } },
        { "number cancelled", C::numberLines, true, { cancel }, { u"Number Lines" },
            { Outcome::silent, {} } },
        { "number asks before the clipboard is known", C::numberLines, false, { first }, { u"Number Lines" },
            { Outcome::ready, numberedLines(sample, NumberingStyle::decimalPeriod) } },
        { "join with the first separator", C::joinLines, true, { first }, { u"Join Lines" },
            { Outcome::ready, u"b, a b, a c; 1 x" } },
        { "split on a preset", C::splitLines, true, { second - 1 }, { u"Split to Lines" },
            { Outcome::ready, u"b\na\nb\na\n\nc; 1 x" } },
        { "split on a custom delimiter, trimmed", C::splitLines, true, { last, std::u16string(u" ;\n") },
            { u"Split to Lines", u"Custom Delimiter" }, { Outcome::ready, u"b, a\nb, a\n\nc\n1 x" } },
        { "split custom left empty", C::splitLines, true, { last, std::u16string() },
            { u"Split to Lines", u"Custom Delimiter" }, { Outcome::refused, u"Enter a delimiter." } },
        { "split custom of one space", C::splitLines, true, { last, std::u16string(u" ") },
            { u"Split to Lines", u"Custom Delimiter" }, { Outcome::refused, u"Enter a delimiter." } },
        { "split custom cancelled", C::splitLines, true, { last, cancel },
            { u"Split to Lines", u"Custom Delimiter" }, { Outcome::silent, {} } },
        { "regex custom left blank", C::linesMatchingRegex, true, { custom, std::u16string(u" \n\u2003") },
            { u"Lines Matching Regex", u"Custom Regex" }, { Outcome::refused, u"Enter a regex pattern." } },
        { "regex custom that does not compile", C::linesMatchingRegex, true, { custom, std::u16string(u"[") },
            { u"Lines Matching Regex", u"Custom Regex" },
            { Outcome::refused, u"Invalid regular expression." } },
        { "regex custom pattern", C::linesMatchingRegex, true, { custom, std::u16string(u" ^c ") },
            { u"Lines Matching Regex", u"Custom Regex" }, { Outcome::ready, u"c; 1 x" } },
        { "containing without usable text asks nothing", C::linesContaining, false, { std::u16string(u"a") },
            {}, { Outcome::refused, u"Clipboard does not contain text." } },
        { "containing a blank entry", C::linesContaining, true, { std::u16string(u"  ") },
            { u"Lines Containing" }, { Outcome::refused, u"Enter text to match." } },
        { "containing a trimmed entry", C::linesContaining, true, { std::u16string(u" X ") },
            { u"Lines Containing" }, { Outcome::ready, u"c; 1 x" } },
        { "find and replace without usable text", C::findAndReplaceClipboard, false, {}, {},
            { Outcome::refused, u"Clipboard does not contain text." } },
        { "find and replace with an empty find", C::findAndReplaceClipboard, true,
            { FindReplaceRequest { u"", u"z", false } }, { u"Find & Replace Clipboard" },
            { Outcome::silent, {} } },
        { "find and replace matching case", C::findAndReplaceClipboard, true,
            { FindReplaceRequest { u"B", u"z", true } }, { u"Find & Replace Clipboard" },
            { Outcome::ready, std::u16string(sample) } },
        { "find and replace ignoring case", C::findAndReplaceClipboard, true,
            { FindReplaceRequest { u"B", u"z", false } }, { u"Find & Replace Clipboard" },
            { Outcome::ready, u"z, a\nz, a\n\nc; 1 x" } },
        { "find and replace cancelled", C::findAndReplaceClipboard, true, { cancel },
            { u"Find & Replace Clipboard" }, { Outcome::silent, {} } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new presenter for each row, so unused answers and recorded prompts do not carry over
        // to the next.
        ScriptedPresenter presenter;
        // Queued before the call, because the prompts are shown and answered inside it.
        for (auto const& answer : c.answers)
            presenter.answerNext(answer);
        auto outcome = outcomeOf(promptForLineTool(c.command, presenter, c.hasUsableText));
        // Catches a prompt too many as well as one missing, which the outcome alone would not
        // show.
        EXPECT_EQ(titlesShown(presenter), c.promptTitles);
        EXPECT_EQ(outcome.kind, c.outcome.kind);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(utf8FromUtf16(outcome.text), utf8FromUtf16(c.outcome.text));
        // A refusal comes back as a message in the result; showing it is left to the caller.
        EXPECT_TRUE(presenter.alerts().empty());
    }
}

TEST(LineToolPrompts, PromptsCarryTheirWordingOptionsAndFirstChoiceSelected)
{
    // What the last prompt shown must contain. The answers only lead up to it, so a row without
    // answers describes the command's first prompt.
    struct Expected {
        LineToolCommand command;
        std::vector<Answer> answers;
        std::u16string message;
        std::u16string placeholder;
        std::size_t optionCount;
    };
    // Choosing option 3 of the split list or option 5 of the regex list brings up the text entry
    // behind it, which has a placeholder and no options.
    Expected const expectations[] = {
        { LineToolCommand::numberLines, {}, u"Choose a numbering style.", u"", 3 },
        { LineToolCommand::joinLines, {}, u"Choose a separator between joined lines.", u"", 5 },
        { LineToolCommand::splitLines, {}, u"Choose how to split the clipboard text into lines.", u"", 4 },
        { LineToolCommand::splitLines, { std::size_t { 3 } }, u"Enter the text to split on.", u"|", 0 },
        { LineToolCommand::linesMatchingRegex, {}, u"Choose a pattern preset or enter your own.", u"", 6 },
        { LineToolCommand::linesMatchingRegex, { std::size_t { 5 } },
            u"Enter a regular expression. Matching lines are copied to the clipboard.", u"^\\d+", 0 },
        { LineToolCommand::linesContaining, {},
            u"Enter text or a character. Only matching lines are copied to the clipboard.", u"@", 0 },
        { LineToolCommand::findAndReplaceClipboard, {},
            u"Replace every matching occurrence in the clipboard text.", u"", 0 },
    };
    for (auto const& e : expectations) {
        ScriptedPresenter presenter;
        for (auto const& answer : e.answers)
            presenter.answerNext(answer);
        // The result is not needed here; the presenter's record is what gets checked.
        promptForLineTool(e.command, presenter, true);
        // Stops the test when nothing was shown, since back() on an empty list is undefined.
        ASSERT_FALSE(presenter.shown().empty());
        auto const& last = presenter.shown().back();
        SCOPED_TRACE(utf8FromUtf16(last.title));
        EXPECT_EQ(last.message, e.message);
        EXPECT_EQ(last.placeholder, e.placeholder);
        EXPECT_EQ(last.options.size(), e.optionCount);
        // Holds for the text entries too, where there is no list and the index stays at zero.
        EXPECT_EQ(last.defaultIndex, 0u);
        // Only this kind of prompt has a replace field, so the flag is not checked for the others.
        if (last.kind == Kind::findReplaceDialog) {
            EXPECT_TRUE(last.replaceEnabled);
        }
    }
    ScriptedPresenter presenter;
    promptForLineTool(LineToolCommand::linesMatchingRegex, presenter, true);
    auto const& options = presenter.shown().at(0).options;
    // The custom entry has to stay last: the rows above reach it by its position, 5 of 0 to 5, and
    // a preset added after it would make them pick the wrong option.
    EXPECT_EQ(options.back(), title(RegexPreset::customPattern));
}

} // namespace
} // namespace wordloom
