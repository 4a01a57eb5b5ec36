// SPDX-License-Identifier: MIT
#include "cli/RecognizeCli.h"

#include "cli/FilterCommand.h"
#include "cli/Helpers.h"

#include "cli/Cli11.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace wordloom::cli {

namespace {

// Hands recognition over to a separate helper program that takes the place of this process.
// addRecognizeCommand binds the arguments to a shared RecognizeOptions, and the subcommand's
// callback only stores a runHelper call in chosen, so nothing is started while the arguments are
// still being parsed. runHelper asks helperPath for the program and execs it, and comes back only
// if that fails.
struct RecognizeOptions {
    std::vector<std::string> files;
    double scale { 1 };
};

constexpr char const* helperName = "wordloom-text-recognize";

// The helper does nothing but recognise, so the engine's OpenMP threads are limited for the
// whole of it; OpenMP reads the limit as it is loaded, so the helper starts with it.
int runHelper(RecognizeOptions const& options)
{
    std::string path = helperPath(helperName);
    if (path.empty()) {
        std::fprintf(stderr, "wordloom-text: text recognition is not installed (%s)\n", helperName);
        return exitInvalidInput;
    }
    char scale[64];
    std::snprintf(scale, sizeof scale, "%.17g", options.scale);
    std::vector<char*> arguments { const_cast<char*>(helperName), scale };
    for (auto const& file : options.files)
        arguments.push_back(const_cast<char*>(file.c_str()));
    arguments.push_back(nullptr);
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    ::execv(path.c_str(), arguments.data());
    std::fprintf(stderr, "wordloom-text: cannot start text recognition: %s\n", std::strerror(errno));
    return exitInvalidInput;
}

// The library's own range check names its bound in 309 digits and lets "nan" through.
CLI::Validator positiveScale()
{
    return CLI::Validator(
        [](std::string& input) -> std::string {
            double value = 0;
            bool number = CLI::detail::lexical_cast(input, value);
            if (number && std::isfinite(value) && value > 0)
                return {};
            return "must be a positive number of pixels per point, such as 1 or 2 (not " + input + ")";
        },
        "POSITIVE");
}

} // namespace

void addRecognizeCommand(CLI::App& app, FileCommand& chosen)
{
    auto options = std::make_shared<RecognizeOptions>();
    auto* command = app.add_subcommand("recognize",
        "Text of screenshots (PNG, JPEG), as Capture Text from Screen reads it; needs no display; pictures "
        "over "
            + std::to_string(largestPictureMegapixels) + " megapixels are refused");
    command
        ->add_option("--scale", options->scale, "Pixels per point of the pictures (2 for a HiDPI screenshot)")
        ->default_val(1)
        ->check(positiveScale());
    command->add_option("files", options->files, "Picture files")->required();
    command->callback([&chosen, options] { chosen = [options] { return runHelper(*options); }; });
}

} // namespace wordloom::cli
