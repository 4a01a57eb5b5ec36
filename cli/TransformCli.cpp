// SPDX-License-Identifier: MIT
#include "cli/TransformCli.h"

#include "cli/MappedInput.h"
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

// A mapped input file is let go of a few megabytes at a time behind what is done with it (its
// pages are read from the file again if needed), so that it never stays in memory whole.
constexpr std::size_t releasedBytes = std::size_t { 4 } << 20;
// The walks let go of less at a time, for what they hold stays in memory beside what they
// make: 10 MB from a file on all cores (/usr/bin/time -f %M, median of 3, load 14 on 15
// cores), title-case 18.1 MB down to 14.0 MB, smart-case 19.0 down to 16.8 MB,
// capitalize-words 16.8 down to 13.8 MB, with no change in time beyond the noise.
constexpr std::size_t releasedAfterWalk = std::size_t { 1 } << 20;

// The whole input is checked before anything is written, a window at a time, each let go of
// once checked.
std::optional<FilterResult> undecodableLettingGo(std::string_view input)
{
    if (input.size() <= releasedBytes || input.size() > maximumUtf8TextBytes)
        return undecodableInput(input);
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = start + releasedBytes < input.size()
            ? std::max(start + 1, utf8StretchStart(input, start + releasedBytes))
            : input.size();
        std::string_view window = input.substr(start, end - start);
        if (auto refusal = undecodableInput(window))
            return refusal;
        releaseInputPages(window.data(), window.data() + window.size());
        start = end;
    }
    return std::nullopt;
}

// Lets go of the input behind the transform, told on the writing thread how far it is done.
class InputReleaser {
public:
    explicit InputReleaser(std::string_view input)
        : m_input(input)
    {
    }

    void done(std::size_t bytesDone)
    {
        // A walk that starts over reads the pages let go of again.
        if (bytesDone < m_released)
            m_released = 0;
        if (bytesDone - m_released < releasedAfterWalk)
            return;
        releaseInputPages(m_input.data() + m_released, m_input.data() + bytesDone);
        m_released = bytesDone;
    }

private:
    std::string_view m_input;
    std::size_t m_released { 0 };
};

// The text is decoded and transformed a part at a time while the result is written, so that
// besides the input only a part of the text and a piece of the result exist at once
// (cli/bench/peers.sh: peak memory of uppercase of the 10 MB text from 8.8 to about 3 times
// the input). A mapped input is let go of behind the check and the transform as well:
// cli/bench/mixed_corpus.py prose from a file on all cores (/usr/bin/time -f %M, load 15 on
// 15 cores), 10 MB: title-case 22.4 MB down to 17.5 MB, smart-case 22.3 down to 18.6 MB,
// capitalize-words 21.2 down to 16.9 MB, uppercase 19.9 down to 16.2 MB; 100 MB: 110-115 MB
// down to 21-26 MB. It costs the pages faulted in again: 100 MB uppercase 3,300 minor faults
// up to 6,500, 0.17 s up to 0.18-0.19 s.
FilterAction transformAction(TextTransformKind kind, CliContext const& context)
{
    return [kind, &context](std::string_view input) -> FilterResult {
        if (auto refusal = undecodableLettingGo(input))
            return *refusal;
        // A declined request gives the input back, so a caller replacing a selection loses nothing.
        if (onlyBlanks(input))
            return FilterResult::inputBack();
        keepFreedWorkingBuffers();
        TextTransformer transformer { context.protectedTerms(), context.protectionOptions() };
        StreamedBytes streamed = [input, kind, transformer = std::move(transformer)](auto const& sink) {
            InputReleaser releaser(input);
            transformer.transformUtf8ToUtf8InPieces(
                input, kind, sink, [&releaser](std::size_t bytesDone) { releaser.done(bytesDone); });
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
