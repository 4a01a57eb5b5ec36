// SPDX-License-Identifier: MIT
// What writing every setting through at once costs, and what a filter run pays to read the
// file, on a file of the size a real user has.
#include "platform/xdg/JsonFileUserDefaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace wordloom {
namespace {

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wordloom-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path file() const { return m_path / "wordloom" / "defaults.json"; }

private:
    std::filesystem::path m_path;
};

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
    BenchFolder folder;
    JsonFileUserDefaults defaults(folder.file());
    fillLikeAUser(defaults, static_cast<int>(state.range(0)));
    bool on = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.setBool(on = !on, "smartCase.preserveURLs"));
}
BENCHMARK(BM_WriteOneSetting)->Arg(23)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OpenAndReadTerms(benchmark::State& state)
{
    BenchFolder folder;
    {
        JsonFileUserDefaults defaults(folder.file());
        fillLikeAUser(defaults, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        JsonFileUserDefaults defaults(folder.file());
        benchmark::DoNotOptimize(defaults.stringArrayForKey("protectedTerms"));
    }
}
BENCHMARK(BM_OpenAndReadTerms)->Arg(23)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wordloom

BENCHMARK_MAIN();
