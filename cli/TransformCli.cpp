// SPDX-License-Identifier: MIT
#include "cli/TransformCli.h"

#include "cli/TextFilter.h"
#include "engine/TextStatistics.h"
#include "palette/ServicesRequest.h"

#include "cli/Cli11.h"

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

FilterAction transformAction(TextTransformKind kind, CliContext const& context)
{
    // A declined request gives the input back, so a caller replacing a selection loses nothing.
    return textFilter([kind, &context](std::u16string_view text) {
        return handleServiceRequest(text, context.protectedTerms(), context.protectionOptions(), kind);
    });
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
