// SPDX-License-Identifier: MIT
#include "cli/TransformCli.h"

#include "cli/TextFilter.h"
#include "engine/TextStatistics.h"
#include "palette/ServicesRequest.h"
#include "text/Utf8.h"

#include "cli/Cli11.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// Only blanks, found a part at a time: the first character that is not one usually comes first.
bool onlyBlanks(std::string_view input)
{
    constexpr std::size_t partBytes = 4096;
    for (std::size_t offset = 0; offset < input.size();) {
        std::size_t end = std::min(input.size(), offset + partBytes);
        while (end < input.size() && (static_cast<unsigned char>(input[end]) & 0xC0) == 0x80)
            ++end;
        auto part = utf16FromUtf8(input.substr(offset, end - offset));
        if (!part || !declinesSelection(*part))
            return false;
        offset = end;
    }
    return true;
}

// Each part of a big text takes working buffers a few hundred kilobytes long, freed when the
// part is written. glibc hands such blocks back to the system as they are freed (mapped
// blocks, or the top of a heap past the trim threshold), so every part faulted in fresh
// zeroed pages; kept, the next part reuses them. This process ends when the text is written,
// so nothing is held for long. cli/bench/peers.sh corpus, uppercase of 10 MB on one core
// (taskset, /usr/bin/time, load 1.2 on 15 cores): 15,680 minor faults down to 945, 98 ms
// down to 75 ms; 100 MB on one core 0.78 s down to 0.71 s; peak memory unchanged.
void keepFreedWorkingBuffers()
{
#if defined(__GLIBC__)
    constexpr int mappedFrom = 1 << 20;
    constexpr int trimmedFrom = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedFrom);
#endif
}

// The text is decoded and transformed a part at a time while the result is written, so that
// besides the input only a part of the text and a piece of the result exist at once
// (cli/bench/peers.sh: peak memory of uppercase of the 10 MB text from 8.8 to about 3 times
// the input).
FilterAction transformAction(TextTransformKind kind, CliContext const& context)
{
    return [kind, &context](std::string_view input) -> FilterResult {
        if (auto refusal = undecodableInput(input))
            return *refusal;
        // A declined request gives the input back, so a caller replacing a selection loses nothing.
        if (onlyBlanks(input))
            return FilterResult::inputBack();
        keepFreedWorkingBuffers();
        TextTransformer transformer { context.protectedTerms(), context.protectionOptions() };
        StreamedBytes streamed = [input, kind, transformer = std::move(transformer)](auto const& sink) {
            transformer.transformUtf8ToUtf8InPieces(input, kind, sink);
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
