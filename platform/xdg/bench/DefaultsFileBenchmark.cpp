// SPDX-License-Identifier: MIT
// What writing every setting through at once costs, and what a filter run pays to read the
// file, on a file of the size a real user has.
#include "platform/xdg/JsonFileUserDefaults.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace wordloom {
namespace {

// Where a user's defaults file lives, under a fresh folder.
std::filesystem::path defaultsFile(testing::TemporaryFolder const& folder)
{
    return folder.path() / "wordloom" / "defaults.json";
}

// Every key the application keeps, with a protected-terms list of the given length.
void fillLikeAUser(UserDefaults& defaults, int termCount)
{
    for (char const* key : { "launchAtLogin", "onboardingCompletedV11", "smartCase.preserveProtectedTerms",
             "smartCase.preserveURLs", "smartCase.preserveEmails", "smartCase.preserveFilePaths",
             "smartCase.preserveHashtagsAndMentions", "smartCase.correctAllUppercaseProse",
             "clipboard.automaticallyClearFormatting", "smartCaseAllCapsScreenCapture",
             "screenCapture.permissionExplained" })
        defaults.setBool(true, key);
    for (char const* key :
        { "shortcut.palette", "shortcut.titleCase", "shortcut.screenCapture", "shortcut.pastePlainText" })
        defaults.setObject(DefaultsData { R"({"keyCode":17,"carbonModifiers":6400})" }, key);
    std::vector<std::string> terms;
    for (int i = 0; i < termCount; ++i)
        terms.push_back("Term number " + std::to_string(i));
    defaults.setObject(terms, "protectedTerms");
    defaults.setObject(DefaultsData { std::string(4000, 'h') }, "captureHistory.items");
}

void BM_WriteOneSetting(benchmark::State& state)
{
    testing::TemporaryFolder folder;
    JsonFileUserDefaults defaults(defaultsFile(folder));
    fillLikeAUser(defaults, static_cast<int>(state.range(0)));
    bool on = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.setBool(on = !on, "smartCase.preserveURLs"));
}
BENCHMARK(BM_WriteOneSetting)->Arg(23)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OpenAndReadTerms(benchmark::State& state)
{
    testing::TemporaryFolder folder;
    {
        JsonFileUserDefaults defaults(defaultsFile(folder));
        fillLikeAUser(defaults, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        JsonFileUserDefaults defaults(defaultsFile(folder));
        benchmark::DoNotOptimize(defaults.stringArrayForKey("protectedTerms"));
    }
}
BENCHMARK(BM_OpenAndReadTerms)->Arg(23)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wordloom

BENCHMARK_MAIN();
