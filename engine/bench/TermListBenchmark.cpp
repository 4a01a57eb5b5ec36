// SPDX-License-Identifier: MIT
// Long protected-term lists: Title Case and Smart Case of 1 MB and 10 MB of mixed text with
// 10, 1,000 and 100,000 terms, and the preparation of a list when it changes.

#include "engine/DefaultTerms.h"
#include "engine/TextTransformer.h"
#include "engine/bench/MixedText.h"
#include "engine/fast/FastTerms.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

using namespace wordloom;

// Names as an imported list brings them: brand-like words in mixed case, some of two words,
// a few sharing their first letters with the text's own words, the default terms first.
std::vector<std::u16string> const& termList(std::size_t count)
{
    static std::map<std::size_t, std::vector<std::u16string>> lists;
    auto found = lists.find(count);
    if (found != lists.end())
        return found->second;
    std::mt19937 random(static_cast<std::mt19937::result_type>(count));
    std::uniform_int_distribution<int> letter(0, 25), length(3, 9), shape(0, 9);
    std::vector<std::u16string> terms(defaultProtectedTerms());
    terms.resize(std::min(count, terms.size()));
    auto word = [&] {
        std::u16string text;
        int size = length(random);
        for (int i = 0; i < size; ++i)
            text.push_back(
                static_cast<char16_t>((i == 0 || shape(random) == 0 ? u'A' : u'a') + letter(random)));
        return text;
    };
    while (terms.size() < count) {
        std::u16string term = word();
        if (shape(random) < 3) {
            term += u' ';
            term += word();
        }
        terms.push_back(std::move(term));
    }
    return lists.emplace(count, std::move(terms)).first->second;
}

std::u16string const& textOfSize(std::size_t bytes)
{
    static std::map<std::size_t, std::u16string> texts;
    auto found = texts.find(bytes);
    if (found == texts.end())
        found = texts.emplace(bytes, bench::mixedText(bytes)).first;
    return found->second;
}

void transformWithTerms(benchmark::State& state, TextTransformKind kind)
{
    auto const& terms = termList(static_cast<std::size_t>(state.range(0)));
    std::u16string const& text = textOfSize(static_cast<std::size_t>(state.range(1)));
    TextTransformer transformer { terms, TextProtectionOptions {} };
    // The list is prepared once when it changes (prepareTerms measures that), not per call.
    benchmark::DoNotOptimize(fast::termMatcherFor(terms));
    for (auto _ : state) {
        std::u16string result = transformer.transform(text, kind);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bench::utf8Length(text)) * state.iterations());
}

// What the first transform after a change of the list pays on top.
void prepareTerms(benchmark::State& state)
{
    auto const& terms = termList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        fast::TermMatcher matcher(terms);
        benchmark::DoNotOptimize(&matcher);
    }
}

constexpr int64_t megabyte = 1000 * 1000;

void listsAndSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int64_t terms : { 10, 1000, 100000 }) {
        for (int64_t bytes : { megabyte, 10 * megabyte })
            benchmark->Args({ terms, bytes });
    }
    benchmark->ArgNames({ "terms", "bytes" })->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(transformWithTerms, titleCase, TextTransformKind::titleCase)->Apply(listsAndSizes);
BENCHMARK_CAPTURE(transformWithTerms, smartCase, TextTransformKind::smartCase)->Apply(listsAndSizes);
BENCHMARK_CAPTURE(transformWithTerms, uppercase, TextTransformKind::uppercase)->Apply(listsAndSizes);
BENCHMARK(prepareTerms)->Arg(10)->Arg(1000)->Arg(100000)->ArgName("terms")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
