// SPDX-License-Identifier: MIT
// Throughput of every transform kind and of the statistics over generated mixed text of
// 100 KB, 1 MB and 10 MB (UTF-8 bytes) with the default protected terms and all protections.

#include "engine/DefaultTerms.h"
#include "engine/TextStatistics.h"
#include "engine/TextTransformer.h"
#include "engine/bench/MixedText.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace wordloom;

// Times the transforms and the statistics on shared input texts. Each benchmark fetches its text
// by the size in state.range(0), builds its transformer before the timed loop, and reports
// throughput after it. Texts are kept in static maps because the library may call a benchmark
// function several times while it settles on an iteration count. Map entries stay where they are
// when others are added, so the references handed out remain valid.
std::u16string const& textOfSize(std::size_t bytes)
{
    static std::map<std::size_t, std::u16string> texts;
    auto found = texts.find(bytes);
    if (found == texts.end())
        found = texts.emplace(bytes, bench::mixedText(bytes)).first;
    return found->second;
}

void reportThroughput(benchmark::State& state, std::u16string const& text)
{
    // The measured length is used because generated text only comes near the size asked for. Bytes
    // processed are the total over all iterations: 100,050 bytes run 20 times count as 2,001,000.
    auto bytes = static_cast<int64_t>(bench::utf8Length(text));
    state.SetBytesProcessed(bytes * static_cast<int64_t>(state.iterations()));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}

void transformKind(benchmark::State& state, TextTransformKind kind, bool reference)
{
    std::u16string const& text = textOfSize(static_cast<std::size_t>(state.range(0)));
    TextTransformer transformer { defaultProtectedTerms(), TextProtectionOptions {} };
    for (auto _ : state) {
        std::u16string result
            = reference ? transformer.transformReference(text, kind) : transformer.transform(text, kind);
        // Keeps the compiler from dropping a result nobody reads. The string is created and
        // destroyed inside the loop, so its allocation is part of the time.
        benchmark::DoNotOptimize(result.data());
    }
    reportThroughput(state, text);
}

// The whole text in capitals: Smart Case then takes its all-caps branch.
void smartCaseShouted(benchmark::State& state)
{
    static std::map<std::size_t, std::u16string> shouted;
    auto bytes = static_cast<std::size_t>(state.range(0));
    // Capitals are made once per size, outside the timed loop. The term list is empty here so that
    // no listed term brings its own lower-case spelling back; isAllCapsProse wants at least 85 %
    // of the letters to be capitals.
    if (!shouted.contains(bytes))
        shouted.emplace(bytes,
            TextTransformer { {}, TextProtectionOptions {} }.transform(
                textOfSize(bytes), TextTransformKind::uppercase));
    std::u16string const& text = shouted.at(bytes);
    TextTransformer transformer { defaultProtectedTerms(), TextProtectionOptions {} };
    for (auto _ : state) {
        std::u16string result = transformer.transform(text, TextTransformKind::smartCase);
        benchmark::DoNotOptimize(result.data());
    }
    reportThroughput(state, text);
}

void statistics(benchmark::State& state)
{
    std::u16string const& text = textOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The object is built anew in each iteration, so its construction is what gets timed.
        TextStatistics counts(text);
        benchmark::DoNotOptimize(counts);
    }
    reportThroughput(state, text);
}

// Decimal units, not powers of 1024; these numbers also appear in the benchmark names, as in
// transformKind/titleCase/1000000.
constexpr int64_t kilobytes100 = 100 * 1000;
constexpr int64_t megabyte = 1000 * 1000;

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kilobytes100)->Arg(megabyte)->Arg(10 * megabyte)->Unit(benchmark::kMillisecond);
}

// The second argument only names the run; those after it are passed on to transformKind, where
// false selects transform and true transformReference.
BENCHMARK_CAPTURE(transformKind, smartCase, TextTransformKind::smartCase, false)->Apply(sizes);
BENCHMARK_CAPTURE(transformKind, titleCase, TextTransformKind::titleCase, false)->Apply(sizes);
BENCHMARK_CAPTURE(transformKind, uppercase, TextTransformKind::uppercase, false)->Apply(sizes);
BENCHMARK_CAPTURE(transformKind, lowercase, TextTransformKind::lowercase, false)->Apply(sizes);
BENCHMARK_CAPTURE(transformKind, capitalizeWords, TextTransformKind::capitalizeWords, false)->Apply(sizes);
BENCHMARK(smartCaseShouted)->Apply(sizes);
BENCHMARK(statistics)->Apply(sizes);

// The step-by-step reference, for comparison, on the smallest size only.
void referenceSize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kilobytes100)->Unit(benchmark::kMillisecond);
}
// Compare with transformKind/smartCase/100000, which has the same text, terms and options.
BENCHMARK_CAPTURE(transformKind, reference_smartCase, TextTransformKind::smartCase, true)
    ->Apply(referenceSize);
BENCHMARK_CAPTURE(transformKind, reference_titleCase, TextTransformKind::titleCase, true)
    ->Apply(referenceSize);
BENCHMARK_CAPTURE(transformKind, reference_uppercase, TextTransformKind::uppercase, true)
    ->Apply(referenceSize);

} // namespace

// Defines main, so it stands outside the namespace, and this benchmark cannot be linked into one
// program with TermListBenchmark.cpp, which defines its own.
BENCHMARK_MAIN();
