// SPDX-License-Identifier: MIT
// The line tools in process, without reading or writing: where the time of a whole
// wordloom-text run goes apart from decoding and encoding.
#include "clipboard/LineTools.h"
#include "text/Utf8.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace wordloom;

// Words, numbers, capitals, repeated lines, blank lines, tabs and runs of spaces.
std::u16string const& sampleText()
{
    // Built on the first call and then shared by all the benchmarks, which fetch it before their
    // timed loops, so generating it is not measured.
    static std::u16string const text = [] {
        std::u16string const words[] = { u"alpha", u"Beta", u"gamma", u"Delta", u"omega", u"Item", u"file",
            u"note", u"Task", u"caf\u00E9" };
        // The fixed seed gives the same text on each run. The standard defines this engine's
        // output exactly, and plain remainders avoid the library distributions, whose results may
        // differ between implementations.
        std::mt19937 random(7);
        std::u16string result;
        for (int i = 0; i < 100000; ++i) {
            auto r = random() % 100;
            if (r < 5) {
                result += u"\n";
                continue;
            }
            // About 3 lines in 100 hold only spaces and a tab, a different case from the truly
            // empty ones above.
            if (r < 8) {
                result += u"  \t \n";
                continue;
            }
            // The smaller range gives at most 10 * 1000 word and number pairs for roughly 42,000
            // lines, so many repeat; the larger range gives mostly distinct lines. Drawing the
            // number in its own statement, before the word, also fixes the order of the random
            // draws.
            auto number = std::to_string(random() % (r < 50 ? 1000 : 200000));
            std::u16string line = words[random() % 10] + u" " + std::u16string(number.begin(), number.end());
            // Values from 8 to 19 add space at both ends, including a no-break space, to give
            // trimming and whitespace fixing some work.
            if (r < 20)
                line = u"  " + line + u"\t\u00A0 ";
            result += line + u"\n";
        }
        return result;
    }();
    return text;
}

// Times the tool over the UTF-16 sample. Each result is built and destroyed inside the loop, so
// both costs count.
template<typename Tool> void runTool(benchmark::State& state, Tool tool)
{
    auto const& text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool(text));
    // Counts two bytes per code unit, so these rates are not directly comparable with those of the
    // UTF-8 benchmarks, which count the encoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}

void sort(benchmark::State& state)
{
    runTool(state, sortedLines);
}

void removeDuplicates(benchmark::State& state)
{
    runTool(state, deduplicatedLines);
}

void removeEmpty(benchmark::State& state)
{
    runTool(state, nonEmptyLines);
}

void number(benchmark::State& state)
{
    runTool(state, [](auto text) { return numberedLines(text, NumberingStyle::decimalPeriod); });
}

void fixWhitespace(benchmark::State& state)
{
    runTool(state, fixedWhitespace);
}

void containing(benchmark::State& state)
{
    // The sample spells the word "Task", so this needle finds lines only when case is ignored.
    runTool(state, [](auto text) { return linesContaining(text, u"TASK 1"); });
}

void matching(benchmark::State& state)
{
    // Compiled outside the loop, so only matching is timed. The anchors keep lines such as "Beta
    // 123" and reject "Beta 1234" as well as the indented ones.
    auto pattern = LinePattern::compile(u"^\\w+ \\d{3}$");
    runTool(state, [&pattern](auto text) { return linesMatching(text, *pattern).text; });
}

void join(benchmark::State& state)
{
    runTool(state, [](auto text) { return joinedLines(text, u", "); });
}

// The filter's routes over the UTF-8 of the same text, writing into a sink that only counts.
std::string const& sampleUtf8()
{
    // Derived from the UTF-16 sample, so both families of benchmarks work on the same lines.
    static std::string const text = utf8FromUtf16(sampleText());
    return text;
}

// The total keeps growing across iterations. It is there to give the sink an effect the compiler
// has to preserve, and it is not reported.
template<typename Tool> void runUtf8Tool(benchmark::State& state, Tool tool)
{
    auto const& text = sampleUtf8();
    std::size_t written = 0;
    ByteSink const sink = [&written](std::string_view piece) {
        written += piece.size();
        return true;
    };
    for (auto _ : state) {
        tool(text, sink);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void removeEmptyUtf8(benchmark::State& state)
{
    runUtf8Tool(state, [](auto text, auto const& sink) { streamNonEmptyLines(text, sink); });
}

void numberUtf8(benchmark::State& state)
{
    runUtf8Tool(state,
        [](auto text, auto const& sink) { streamNumberedLines(text, NumberingStyle::decimalPeriod, sink); });
}

void joinUtf8(benchmark::State& state)
{
    runUtf8Tool(state, [](auto text, auto const& sink) { streamJoinedLines(text, ", ", sink); });
}

void containingUtf8(benchmark::State& state)
{
    runUtf8Tool(state, [](auto text, auto const& sink) {
        // Selecting the lines and writing them are timed together, to cover the same work as the
        // UTF-16 tool, which returns finished text.
        streamSelectedLines(text, selectLinesContaining(text, u"TASK 1"), sink);
    });
}

void matchingUtf8(benchmark::State& state)
{
    auto pattern = LinePattern::compile(u"^\\w+ \\d{3}$");
    runUtf8Tool(state, [&pattern](auto text, auto const& sink) {
        // When no selection comes back, nothing is written and the iteration covers the matching
        // alone.
        if (auto selection = selectLinesMatching(text, *pattern))
            streamSelectedLines(text, *selection, sink);
    });
}

void sortUtf8(benchmark::State& state)
{
    runUtf8Tool(state, [](auto text, auto const& sink) {
        // Sorting and writing are separate steps here, and both fall inside the timed loop.
        if (auto sorted = SortedUtf8Lines::sort(text))
            sorted->write(sink);
    });
}

void removeDuplicatesUtf8(benchmark::State& state)
{
    runUtf8Tool(state, [](auto text, auto const& sink) { streamDeduplicatedLines(text, sink); });
}

void replaceIgnoringCase(benchmark::State& state)
{
    // The final false asks for matching without regard to case, so "Item 12" becomes "entry 12".
    runTool(state, [](auto text) { return replacedText(text, u"ITEM", u"entry", false); });
}

} // namespace

// Each benchmark is reported under its function's name, so renaming a function breaks comparison
// with saved results.
BENCHMARK(sort)->Unit(benchmark::kMillisecond);
BENCHMARK(removeDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(removeEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(number)->Unit(benchmark::kMillisecond);
BENCHMARK(fixWhitespace)->Unit(benchmark::kMillisecond);
BENCHMARK(containing)->Unit(benchmark::kMillisecond);
BENCHMARK(matching)->Unit(benchmark::kMillisecond);
BENCHMARK(replaceIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(join)->Unit(benchmark::kMillisecond);
BENCHMARK(removeEmptyUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(numberUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(joinUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(containingUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(matchingUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(sortUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(removeDuplicatesUtf8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
