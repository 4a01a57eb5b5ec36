// SPDX-License-Identifier: MIT
#include "cli/TransformCli.h"

#include "cli/TextFilter.h"
#include "engine/TextStatistics.h"
#include "palette/ServicesRequest.h"

#include "cli/Cli11.h"

#include <memory>

namespace wordloom::cli {

namespace {

struct TransformCommand {
    char const* name;
    TextTransformKind kind;
    char const* description;
};

constexpr TransformCommand transformCommands[] {
    { "smart-case", TextTransformKind::smartCase,
        "Sentence case that keeps names, acronyms and protected spans" },
    { "title-case", TextTransformKind::titleCase, "Title Case with the small-word rule" },
    { "uppercase", TextTransformKind::uppercase, "UPPERCASE, protected spans kept as written" },
    { "lowercase", TextTransformKind::lowercase, "lowercase, protected spans kept as written" },
    { "capitalize-words", TextTransformKind::capitalizeWords, "Capitalize Every Word" },
};

// The text is transformed while it is written, in its own storage, so that besides the input
// only the decoded text and one piece of the result exist at a time (cli/bench/peers.sh: peak
// memory of uppercase of the 10 MB text from 8.8 to about 3 times the input).
FilterAction transformAction(TextTransformKind kind, CliContext const& context)
{
    return [kind, &context](std::string_view input) -> FilterResult {
        auto decoded = decodedInput(input);
        if (!decoded.text)
            return decoded.refusal;
        // A declined request gives the input back, so a caller replacing a selection loses nothing.
        if (declinesSelection(*decoded.text))
            return FilterResult::inputBack();
        auto text = std::make_shared<std::u16string>(std::move(*decoded.text));
        TextTransformer transformer { context.protectedTerms(), context.protectionOptions() };
        StreamedText streamed = [text, kind, transformer = std::move(transformer)](auto const& sink) {
            transformer.transformInPieces(std::move(*text), kind, sink);
        };
        return { std::move(streamed), {}, 0 };
    };
}

FilterAction statisticsAction()
{
    return textFilter([](std::u16string_view text) { return TextStatistics(text).summary(); });
}

} // namespace

void addTransformCommands(CLI::App& app, FilterAction& chosen, CliContext const& context)
{
    for (auto const& command : transformCommands) {
        auto kind = command.kind;
        app.add_subcommand(command.name, command.description)->callback([&chosen, &context, kind] {
            chosen = transformAction(kind, context);
        });
    }
    app.add_subcommand("stats", "One line: lines, words and characters of the text")->callback([&chosen] {
        chosen = statisticsAction();
    });
}

} // namespace wordloom::cli
