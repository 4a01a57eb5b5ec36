// SPDX-License-Identifier: MIT
#include "cli/RecognizeCli.h"

#include "capture/TextRecognition.h"
#include "cli/FilterCommand.h"
#include "platform/tesseract/ImageFile.h"
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "text/Utf8.h"

#include "cli/Cli11.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace wordloom::cli {

namespace {

// A file is not a capture the user waits on: allow a large picture its time.
constexpr auto fileTimeLimit = std::chrono::seconds(120);

struct RecognizeOptions {
    std::vector<std::string> files;
    double scale { 1 };
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

RecognizeRun recognizeFiles(std::vector<std::string> const& paths, double pixelsPerPoint)
{
    RecognizeRun run;
    TesseractTextRecognizer recognizer;
    for (auto const& path : paths) {
        auto read = readImageFile(path);
        if (auto const* problem = std::get_if<std::string>(&read)) {
            run.errors += "wordloom-text: " + path + ": " + *problem + "\n";
            run.exitCode = exitInvalidInput;
            continue;
        }
        RecognitionLimits limits;
        limits.timeLimit = fileTimeLimit;
        auto result = performTextRecognition(recognizer, std::get<PixelImage>(read), pixelsPerPoint, limits);
        if (auto const* error = std::get_if<RecognitionError>(&result)) {
            run.errors += "wordloom-text: " + path + ": text recognition failed ("
                + recognitionErrorName(*error) + ")\n";
            run.exitCode = exitInvalidInput;
            continue;
        }
        auto const& text = std::get<std::u16string>(result);
        if (text.empty())
            continue;
        if (!run.output.empty())
            run.output += "\n\n";
        run.output += utf8FromUtf16(text);
    }
    return run;
}

void addRecognizeCommand(CLI::App& app, FileCommand& chosen)
{
    auto options = std::make_shared<RecognizeOptions>();
    auto* command = app.add_subcommand("recognize",
        "Text of screenshots (PNG, JPEG), as Capture Text from Screen reads it; needs no display");
    command
        ->add_option("--scale", options->scale, "Pixels per point of the pictures (2 for a HiDPI screenshot)")
        ->default_val(1)
        ->check(CLI::PositiveNumber);
    command->add_option("files", options->files, "Picture files")->required();
    command->callback([&chosen, options] {
        chosen = [options] {
            auto run = recognizeFiles(options->files, options->scale);
            bool written = writeAll(STDOUT_FILENO, run.output);
            writeAll(STDERR_FILENO, run.errors);
            return written ? run.exitCode : exitInvalidInput;
        };
    });
}

} // namespace wordloom::cli
