// SPDX-License-Identifier: MIT
#include "cli/LineToolCli.h"

#include "cli/TextFilter.h"
#include "clipboard/LineToolCommands.h"
#include "text/Utf8.h"

#include "cli/Cli11.h"

#include <algorithm>
#include <map>
#include <memory>

namespace wordloom::cli {

namespace {

// When the menu command checks the clipboard: Lines Containing and Find & Replace refuse
// before their prompt, the others only once the prompts are answered.
enum class TextCheck { beforePrompt, afterPrompt };

FilterResult failed(std::u16string_view message)
{
    return FilterResult::inputBack(utf8FromUtf16(message) + "\n", exitInvalidInput);
}

// The menu's strict read: text that is blank counts as no text.
std::optional<FilterResult> refusedInput(DecodedInput const& input)
{
    if (!input.text)
        return input.refusal;
    if (trimmedSpacesAndNewlines(*input.text).empty())
        return failed(lineToolMessages::noText);
    return std::nullopt;
}

// A tool whose result is a selection or a rewrite of the lines, written as it is made.
using LineStreamer = std::function<void(std::u16string_view text, ResultSink const& sink)>;

FilterAction lineToolAction(
    TextCheck check, std::function<PreparedLineTool()> prepare, LineStreamer stream = {})
{
    return [check, prepare = std::move(prepare), stream = std::move(stream)](
               std::string_view input) -> FilterResult {
        auto decoded = decodedInput(input);
        if (check == TextCheck::beforePrompt) {
            if (auto refused = refusedInput(decoded))
                return *refused;
        }
        PreparedLineTool prepared = prepare();
        if (prepared.failureMessage)
            return failed(*prepared.failureMessage);
        if (!prepared.run)
            return FilterResult::inputBack();
        if (auto refused = refusedInput(decoded))
            return *refused;
        if (stream) {
            auto text = std::make_shared<std::u16string>(std::move(*decoded.text));
            StreamedText streamed = [text, stream](ResultSink const& sink) { stream(*text, sink); };
            return { std::move(streamed), {}, 0 };
        }
        LineToolResult result = (*prepared.run)(*decoded.text);
        if (result.failureMessage)
            return failed(*result.failureMessage);
        if (!result.newText)
            return FilterResult::inputBack();
        return { std::move(*result.newText), {}, 0 };
    };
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

// Most texts have a character outside the spaces and newlines among their ASCII bytes; only
// the others need decoding to tell whether they are blank.
bool hasVisibleAscii(std::string_view input)
{
    return std::any_of(input.begin(), input.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80
            && !isSpacesAndNewlinesClass(static_cast<char16_t>(byte));
    });
}

// Sort works on the UTF-8 bytes themselves and writes the sorted lines straight from them; the
// checks and refusals are those of every line tool (cli/bench/peers.sh, 1M lines: peak memory
// from 10.8 to 5 times the input).
FilterResult sortedInput(std::string_view input)
{
    if (input.size() > maximumUtf8TextBytes || !hasVisibleAscii(input)) {
        if (auto refused = refusedInput(decodedInput(input)))
            return *refused;
    }
    auto sorted = SortedUtf8Lines::sort(input);
    if (!sorted) {
        auto decoded = decodedInput(input);
        if (!decoded.text)
            return decoded.refusal;
        return FilterResult::inputBack();
    }
    auto shared = std::make_shared<SortedUtf8Lines>(std::move(*sorted));
    StreamedBytes streamed = [shared](ByteSink const& sink) { shared->write(sink); };
    return { std::move(streamed), {}, 0 };
}

void addPromptFreeCommands(CLI::App& app, FilterAction& chosen)
{
    app.add_subcommand("sort", "Sort lines in natural order, ignoring case")->callback([&chosen] {
        chosen = sortedInput;
    });
    struct Command {
        char const* name;
        char const* description;
        PreparedLineTool (*prepare)();
        void (*stream)(std::u16string_view, ResultSink const&) = nullptr;
    };
    static constexpr Command commands[] {
        { "remove-duplicates", "Keep the first of each repeated line", prepareRemoveDuplicateLines },
        { "remove-empty", "Drop blank lines", prepareRemoveEmptyLines, streamNonEmptyLines },
        { "bullet", "Start every non-blank line with a bullet", prepareBulletLines },
        { "fix-whitespace", "Tidy spaces, tabs, line breaks and blank lines", prepareFixWhitespace },
    };
    for (auto const& command : commands) {
        auto prepare = command.prepare;
        auto stream = command.stream ? LineStreamer(command.stream) : LineStreamer();
        app.add_subcommand(command.name, command.description)->callback([&chosen, prepare, stream] {
            chosen = lineToolAction(TextCheck::afterPrompt, prepare, stream);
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
        chosen = lineToolAction(
            TextCheck::afterPrompt, [chosenStyle] { return prepareNumberLines(chosenStyle); },
            [chosenStyle](std::u16string_view text, ResultSink const& sink) {
                streamNumberedLines(text, chosenStyle, sink);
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
        auto text = fromArgument(*separator);
        chosen = lineToolAction(
            TextCheck::afterPrompt, [text] { return prepareJoinLines(text); },
            [text](
                std::u16string_view lines, ResultSink const& sink) { streamJoinedLines(lines, text, sink); });
    });

    auto delimiter = std::make_shared<std::string>();
    auto* split = app.add_subcommand("split", "Cut the text into lines at every delimiter");
    split->add_option("--delimiter", *delimiter, "Text to cut at, exactly as given")
        ->required()
        ->check(utf8Text);
    split->callback([&chosen, delimiter] {
        chosen = lineToolAction(
            TextCheck::afterPrompt, [text = fromArgument(*delimiter)] { return prepareSplitLines(text); });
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
        chosen = lineToolAction(TextCheck::afterPrompt,
            [entry = fromArgument(*pattern)] { return prepareLinesMatchingCustomPattern(entry); });
    });

    auto query = std::make_shared<std::string>();
    auto* containing = app.add_subcommand("containing", "Keep the lines that contain a text, ignoring case");
    containing->add_option("--query", *query, "Text to look for")->required()->check(utf8Text);
    containing->callback([&chosen, query] {
        chosen = lineToolAction(TextCheck::beforePrompt,
            [entry = fromArgument(*query)] { return prepareLinesContaining(entry); });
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
        chosen
            = lineToolAction(TextCheck::beforePrompt, [request] { return prepareFindAndReplace(request); });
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
