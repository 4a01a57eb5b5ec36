// SPDX-License-Identifier: MIT
#include "cli/LineToolCli.h"

#include "cli/MappedInput.h"
#include "cli/TextFilter.h"
#include "clipboard/LineToolCommands.h"
#include "text/Utf8.h"

#include "cli/Cli11.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace wordloom::cli {

namespace {

// When the menu command checks the clipboard: Lines Containing and Find & Replace refuse
// before their prompt, the others only once the prompts are answered.
enum class TextCheck { beforePrompt, afterPrompt };

FilterResult failed(std::u16string_view message)
{
    return FilterResult::inputBack(utf8FromUtf16(message) + "\n", exitInvalidInput);
}

// A tool that works on the UTF-8 as it came and writes its result as it makes it, from the
// bytes of the lines it keeps: the text never exists in UTF-16 (cli/bench/peers.sh, 1M lines:
// peak memory of remove-empty, number, join and matching from 4 to 8 times the input down to
// about 2; bullet, split and replace from 6 to 8 down to about 2; fix-whitespace from 8 to
// 3). Given input that passed every check.
using Utf8LineTool = std::function<FilterResult(std::string_view input)>;

FilterResult streamedBytes(StreamedBytes output)
{
    return { std::move(output), {}, 0 };
}

// The menu's strict read, checked without decoding: text that is blank counts as no text.
std::optional<FilterResult> refusedInput(std::string_view input)
{
    if (auto refused = undecodableInput(input))
        return refused;
    if (isBlankText(input))
        return failed(lineToolMessages::noText);
    return std::nullopt;
}

// The same checks for the tools that walk the text once, a megabyte at a time, letting go of
// the pages of a mapped input behind them: the text is never resident whole (cli/bench/peers.sh,
// 1M-line file: peak memory of remove-empty, number and join from 1.3 to 0.6 times the
// input). On one thread: a page cache that holds the file in 2 MB folios maps a whole folio
// at the first touch, so each thread checking a stretch of its own kept 2 to 4 MB more
// resident (0.75 times the input with two, 1.0 with four), for no gain on the 1M-line file
// (17.4 ms either way) and 4 % on 100 MB (perf stat, 10 runs, load 2.5).
std::optional<FilterResult> refusedInWindows(std::string_view input)
{
    if (input.size() > maximumUtf8TextBytes)
        return undecodableInput(input);
    constexpr std::size_t windowBytes = std::size_t { 1 } << 20;
    bool blank = true;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t const end = start + windowBytes >= input.size()
            ? input.size()
            : std::max(start + 1, utf8StretchStart(input, start + windowBytes));
        std::string_view window = input.substr(start, end - start);
        if (!isWellFormedUtf8(window))
            return notUtf8Refusal();
        blank = blank && isBlankText(window);
        releaseInputPages(window.data(), window.data() + window.size());
        start = end;
    }
    if (blank)
        return failed(lineToolMessages::noText);
    return std::nullopt;
}

// The menu command's prompts and checks decide whether the tool runs at all.
FilterAction lineToolAction(TextCheck check, std::function<PreparedLineTool()> prepare, Utf8LineTool tool,
    std::optional<FilterResult> (*refusal)(std::string_view) = refusedInput)
{
    return [check, prepare = std::move(prepare), tool = std::move(tool), refusal](
               std::string_view input) -> FilterResult {
        auto refused = refusal(input);
        if (check == TextCheck::beforePrompt && refused)
            return *refused;
        PreparedLineTool prepared = prepare();
        if (prepared.failureMessage)
            return failed(*prepared.failureMessage);
        if (!prepared.run)
            return FilterResult::inputBack();
        if (refused)
            return *refused;
        return tool(input);
    };
}

// A tool that walks the text once, told where to let go of it.
using OnePassTool = std::function<void(std::string_view input, ByteSink const& sink, DoneWith const& done)>;

// Checked and written a window at a time, the pages of a mapped input let go of behind.
FilterAction onePassToolAction(std::function<PreparedLineTool()> prepare, OnePassTool tool)
{
    return lineToolAction(
        TextCheck::afterPrompt, std::move(prepare),
        [tool = std::move(tool)](std::string_view input) {
            return streamedBytes([tool, input](ByteSink const& sink) {
                std::size_t released = 0;
                tool(input, sink, [input, &released](std::size_t done) {
                    releaseInputPages(input.data() + released, input.data() + done);
                    released = done;
                });
            });
        },
        refusedInWindows);
}

// The kept lines of a filtering tool, written once all are known.
FilterResult selectedLines(std::string_view input, LineSelection selection)
{
    return streamedBytes([input, selection = std::move(selection)](
                             ByteSink const& sink) { streamSelectedLines(input, selection, sink); });
}

// Texts given on the command line would otherwise turn silently into no text: refused while
// the options are parsed, as a usage error.
CLI::Validator const utf8Text(
    [](std::string& value) { return utf16FromUtf8(value) ? std::string() : std::string("not valid UTF-8"); },
    "", "UTF-8");

// Checked by utf8Text while parsing.
std::u16string fromArgument(std::string const& argument)
{
    return utf16FromUtf8(argument).value_or(std::u16string());
}

std::map<std::string, NumberingStyle> const numberingStyleNames {
    { "decimal-period", NumberingStyle::decimalPeriod },
    { "zero-padded-period", NumberingStyle::zeroPaddedPeriod },
    { "decimal-parenthesis", NumberingStyle::decimalParenthesis },
};

// Sorted from the UTF-8 and written as the lines' own bytes (cli/bench/peers.sh, 1M lines:
// peak memory from 10.9 to 5.1 times the input). Only a collator that cannot be made leaves the
// text as it is, as Sort Lines does.
FilterResult sortedInput(std::string_view input)
{
    auto sorted = SortedUtf8Lines::sort(input);
    if (!sorted)
        return FilterResult::inputBack();
    auto shared = std::make_shared<SortedUtf8Lines>(std::move(*sorted));
    return streamedBytes([shared](ByteSink const& sink) { shared->write(sink); });
}

// Made whole, as the blank lines and spaces at its end are only known there, but in UTF-8.
FilterResult fixedInput(std::string_view input)
{
    return { fixedWhitespaceInUtf8(input), {}, 0 };
}

void addPromptFreeCommands(CLI::App& app, FilterAction& chosen)
{
    struct Command {
        char const* name;
        char const* description;
        PreparedLineTool (*prepare)();
        void (*stream)(std::string_view, ByteSink const&) = nullptr;
        FilterResult (*utf8Tool)(std::string_view) = nullptr;
        void (*onePass)(std::string_view, ByteSink const&, DoneWith const&) = nullptr;
    };
    static constexpr Command commands[] {
        { "sort", "Sort lines in natural order, ignoring case", prepareSortLines, nullptr, sortedInput },
        { "remove-duplicates", "Keep the first of each repeated line", prepareRemoveDuplicateLines,
            streamDeduplicatedLines },
        { "remove-empty", "Drop blank lines", prepareRemoveEmptyLines, nullptr, nullptr,
            streamNonEmptyLines },
        { "bullet", "Start every non-blank line with a bullet", prepareBulletLines, streamBulletedLines },
        { "fix-whitespace", "Tidy spaces, tabs, line breaks and blank lines", prepareFixWhitespace, nullptr,
            fixedInput },
    };
    for (auto const& command : commands) {
        auto prepare = command.prepare;
        Utf8LineTool utf8Tool = command.utf8Tool ? Utf8LineTool(command.utf8Tool) : Utf8LineTool();
        if (auto stream = command.stream) {
            utf8Tool = [stream](std::string_view input) {
                return streamedBytes([stream, input](ByteSink const& sink) { stream(input, sink); });
            };
        }
        auto onePass = command.onePass;
        app.add_subcommand(command.name, command.description)
            ->callback([&chosen, prepare, utf8Tool, onePass] {
                chosen = onePass ? onePassToolAction(prepare, onePass)
                                 : lineToolAction(TextCheck::afterPrompt, prepare, utf8Tool);
            });
    }
}

void addNumberCommand(CLI::App& app, FilterAction& chosen)
{
    auto style = std::make_shared<std::string>();
    auto* command = app.add_subcommand("number", "Number the non-blank lines");
    command
        ->add_option(
            "--style", *style, "decimal-period (1.), zero-padded-period (01.) or decimal-parenthesis (1))")
        ->required()
        ->check(CLI::IsMember(numberingStyleNames));
    command->callback([&chosen, style] {
        NumberingStyle chosenStyle = numberingStyleNames.at(*style);
        chosen = onePassToolAction([chosenStyle] { return prepareNumberLines(chosenStyle); },
            [chosenStyle](std::string_view input, ByteSink const& sink, DoneWith const& done) {
                streamNumberedLines(input, chosenStyle, sink, done);
            });
    });
}

void addJoinAndSplitCommands(CLI::App& app, FilterAction& chosen)
{
    auto separator = std::make_shared<std::string>();
    auto* join = app.add_subcommand("join", "Join the non-blank lines into one");
    join->add_option("--separator", *separator, "Text put between the lines, exactly as given")
        ->required()
        ->check(utf8Text);
    join->callback([&chosen, separator] {
        chosen = onePassToolAction([text = fromArgument(*separator)] { return prepareJoinLines(text); },
            // The separator's UTF-8 as given, checked while parsing.
            [bytes = *separator](std::string_view input, ByteSink const& sink, DoneWith const& done) {
                streamJoinedLines(input, bytes, sink, done);
            });
    });

    auto delimiter = std::make_shared<std::string>();
    auto* split = app.add_subcommand("split", "Cut the text into lines at every delimiter");
    split->add_option("--delimiter", *delimiter, "Text to cut at, exactly as given")
        ->required()
        ->check(utf8Text);
    split->callback([&chosen, delimiter] {
        chosen = lineToolAction(
            TextCheck::afterPrompt, [text = fromArgument(*delimiter)] { return prepareSplitLines(text); },
            [bytes = *delimiter](std::string_view input) {
                return streamedBytes(
                    [bytes, input](ByteSink const& sink) { streamSplitText(input, bytes, sink); });
            });
    });
}

void addFilterCommands(CLI::App& app, FilterAction& chosen)
{
    auto pattern = std::make_shared<std::string>();
    auto* matching = app.add_subcommand("matching", "Keep the lines a regular expression matches");
    matching->add_option("--pattern", *pattern, "ICU regular expression, case-sensitive")
        ->required()
        ->check(utf8Text);
    matching->callback([&chosen, pattern] {
        auto entry = fromArgument(*pattern);
        chosen = lineToolAction(
            TextCheck::afterPrompt, [entry] { return prepareLinesMatchingCustomPattern(entry); },
            // Compiled again here from the entry the menu command accepted.
            [entry](std::string_view input) {
                auto compiled = LinePattern::compile(trimmedSpacesAndNewlines(entry));
                if (!compiled)
                    return failed(lineToolMessages::invalidRegex);
                auto selection = selectLinesMatching(input, *compiled);
                if (!selection)
                    return failed(lineToolMessages::regexTooSlow);
                return selectedLines(input, std::move(*selection));
            });
    });

    auto query = std::make_shared<std::string>();
    auto* containing = app.add_subcommand("containing", "Keep the lines that contain a text, ignoring case");
    containing->add_option("--query", *query, "Text to look for")->required()->check(utf8Text);
    containing->callback([&chosen, query] {
        auto entry = fromArgument(*query);
        chosen = lineToolAction(
            TextCheck::beforePrompt, [entry] { return prepareLinesContaining(entry); },
            [entry](std::string_view input) {
                return selectedLines(input, selectLinesContaining(input, trimmedSpacesAndNewlines(entry)));
            });
    });
}

void addReplaceCommand(CLI::App& app, FilterAction& chosen)
{
    struct Options {
        std::string find;
        std::string replacement;
        bool matchCase { false };
    };
    auto options = std::make_shared<Options>();
    auto* replace = app.add_subcommand("replace", "Replace every occurrence of a text");
    replace->add_option("--find", options->find, "Text to find, literally")->required()->check(utf8Text);
    replace->add_option("--with", options->replacement, "Text to put in its place")
        ->required()
        ->check(utf8Text);
    replace->add_flag("--match-case", options->matchCase, "Find only the same capitals and small letters");
    replace->callback([&chosen, options] {
        FindReplaceRequest request { fromArgument(options->find), fromArgument(options->replacement),
            options->matchCase };
        Utf8LineTool replaced = [options, request](std::string_view input) {
            return streamedBytes([options, request, input](ByteSink const& sink) {
                if (options->matchCase)
                    streamReplacedExactly(input, options->find, options->replacement, sink);
                else
                    streamReplacedCaselessly(input, request.find, request.replacement, sink);
            });
        };
        chosen = lineToolAction(
            TextCheck::beforePrompt, [request] { return prepareFindAndReplace(request); }, replaced);
    });
}

} // namespace

void addLineToolCommands(CLI::App& app, FilterAction& chosen)
{
    addPromptFreeCommands(app, chosen);
    addNumberCommand(app, chosen);
    addJoinAndSplitCommands(app, chosen);
    addFilterCommands(app, chosen);
    addReplaceCommand(app, chosen);
}

} // namespace wordloom::cli
