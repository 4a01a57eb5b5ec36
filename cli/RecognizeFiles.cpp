// SPDX-License-Identifier: MIT
// wordloom-text-recognize: the work of `wordloom-text recognize`, in a program of its own so that
// the filter's other commands start without loading the recognition engine and the libraries
// behind it (perf stat of `wordloom-text uppercase </dev/null`: 15 ms, of which 13 ms went to
// loading and linking those libraries). Called by wordloom-text only: SCALE FILE...
#include "cli/RecognizeCli.h"

#include "capture/TextRecognition.h"
#include "cli/FilterCommand.h"
#include "platform/tesseract/ImageFile.h"
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace wordloom::cli {

namespace {

// A file is not a capture the user waits on: allow a large picture its time.
constexpr auto fileTimeLimit = std::chrono::seconds(120);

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

} // namespace wordloom::cli

int main(int argc, char** argv)
{
    using namespace wordloom::cli;
    if (argc < 3)
        return exitUsage;
    double scale = std::strtod(argv[1], nullptr);
    std::vector<std::string> files(argv + 2, argv + argc);
    auto run = recognizeFiles(files, scale);
    bool written = writeAll(STDOUT_FILENO, run.output);
    writeAll(STDERR_FILENO, run.errors);
    return written ? run.exitCode : exitInvalidInput;
}
