// SPDX-License-Identifier: MIT
// refresh() of the clipboard monitor on a 50 MB plain-text clipboard: the read through the X11
// selection and the statistics together, and each on its own. Needs a display (see the
// script beside this file).

#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "engine/fast/FastStatistics.h"
#include "platform/x11/X11Pasteboard.h"
#include "testsupport/X11TestSupport.h"
#include "text/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace wordloom {
namespace {

// Builds one large text and times four things with it: a monitor refresh while xclip owns the
// clipboard, a refresh after this process wrote the text itself, the bare pasteboard read and the
// bare statistics. Setup stays outside the timed loops. Throughput is given in UTF-8 bytes of the
// source text in all four, even where the code works on UTF-16, so the figures can be compared
// directly.
std::string const& fiftyMegabytes()
{
    static std::string const text = [] {
        std::string words;
        words.reserve(50u << 20);
        for (int line = 0; words.size() < (50u << 20); ++line)
            words += "Line " + std::to_string(line)
                + " of caf\xc3\xa9 text \xe2\x80\x94 with a few more words\r\n";
        return words;
    }();
    return text;
}

// The order of the members matters: the application must exist before the pasteboard, and the
// clipboard and monitor keep references to what stands above them. The setting is off, so no
// rewrite mixes into the timings.
struct Fixture {
    QGuiApplication& application = testing::testApplication();
    X11Pasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    ClipboardMonitor monitor { pasteboard, clipboard, [] { return false; } };
};

void refreshFromAnotherProgram(benchmark::State& state)
{
    Fixture fixture;
    // Lives until the function returns, so xclip can serve the text through all iterations.
    testing::XclipOwner owner("", fiftyMegabytes());
    if (!owner.ready()) {
        state.SkipWithError("xclip did not take the clipboard");
        return;
    }
    for (auto _ : state) {
        fixture.monitor.refresh();
        if (!fixture.monitor.hasUsableText())
            state.SkipWithError("no text read");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fiftyMegabytes().size()));
}

void refreshOfOurOwnWrite(benchmark::State& state)
{
    Fixture fixture;
    fixture.pasteboard.clearContents();
    fixture.pasteboard.setString(*utf16FromUtf8(fiftyMegabytes()), PasteboardType::string);
    for (auto _ : state) {
        fixture.monitor.refresh();
        if (!fixture.monitor.hasUsableText())
            state.SkipWithError("no text read");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fiftyMegabytes().size()));
}

void readFromAnotherProgram(benchmark::State& state)
{
    Fixture fixture;
    testing::XclipOwner owner("", fiftyMegabytes());
    if (!owner.ready()) {
        state.SkipWithError("xclip did not take the clipboard");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.pasteboard.stringForType(PasteboardType::string));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fiftyMegabytes().size()));
}

void statisticsAlone(benchmark::State& state)
{
    // Converted once before the loop, so only the counting is timed.
    auto const text = *utf16FromUtf8(fiftyMegabytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(fast::statistics(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fiftyMegabytes().size()));
}

// Each benchmark repeats for at least two seconds, since a single pass over so much text gives a
// noisy figure.
BENCHMARK(refreshFromAnotherProgram)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(refreshOfOurOwnWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(readFromAnotherProgram)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(statisticsAlone)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace wordloom

BENCHMARK_MAIN();
