// SPDX-License-Identifier: MIT
// wordloom-text-recognize: the work of `wordloom-text recognize`, in a program of its own so that
// the filter's other commands start without loading the recognition engine and the libraries
// behind it (perf stat of `wordloom-text uppercase </dev/null`: 15 ms, of which 13 ms went to
// loading and linking those libraries). Called by wordloom-text only: SCALE FILE...
#include "cli/RecognizeCli.h"

#include "capture/TextRecognition.h"
#include "cli/FilterCommand.h"
#include "platform/FilterServices.h"
#include "platform/PictureFile.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// Present when a sanitizer runtime is linked in.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace wordloom::cli {

namespace {

// A file is not a capture the user waits on: allow a large picture its time.
constexpr auto fileTimeLimit = std::chrono::seconds(120);
constexpr double largestPicturePixels = largestPictureMegapixels * 1e6;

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

// The image libraries print their own complaints about a damaged file on standard error; the
// user gets one line of ours instead.
class DecoderMessagesSilenced {
public:
    DecoderMessagesSilenced()
        : m_saved(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0))
    {
        int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && nothing >= 0)
            ::dup2(nothing, STDERR_FILENO);
        if (nothing >= 0)
            ::close(nothing);
    }
    ~DecoderMessagesSilenced()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    DecoderMessagesSilenced(DecoderMessagesSilenced const&) = delete;
    DecoderMessagesSilenced& operator=(DecoderMessagesSilenced const&) = delete;

private:
    int m_saved;
};

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " \u00d7 " + std::to_string(height);
}

// The engine reads every point as two pixels, so a picture of less than one pixel per point
// is enlarged: it counts at the size it is read.
std::optional<std::string> tooLarge(int width, int height, double pixelsPerPoint)
{
    double pixels = static_cast<double>(width) * static_cast<double>(height);
    std::string const limit = "more than " + std::to_string(largestPictureMegapixels) + " megapixels";
    if (pixels > largestPicturePixels)
        return "the picture has " + limit + " (" + sizeText(width, height) + ")";
    if (pixelsPerPoint < 1 && pixels / (pixelsPerPoint * pixelsPerPoint) > largestPicturePixels) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", pixelsPerPoint);
        return std::string("at --scale ") + scale + " the picture counts as " + limit + " ("
            + sizeText(width, height) + ")";
    }
    return std::nullopt;
}

std::variant<std::u16string, std::string> textOf(
    TextRecognizer& recognizer, std::string const& path, double pixelsPerPoint)
{
    std::variant<PixelImage, std::string> read;
    {
        DecoderMessagesSilenced quiet;
        read = readImageFile(path,
            [pixelsPerPoint](int width, int height) { return tooLarge(width, height, pixelsPerPoint); });
    }
    if (auto const* problem = std::get_if<std::string>(&read))
        return *problem;
    RecognitionLimits limits;
    limits.timeLimit = fileTimeLimit;
    auto result = performTextRecognition(recognizer, std::get<PixelImage>(read), pixelsPerPoint, limits);
    if (auto const* error = std::get_if<RecognitionError>(&result))
        return std::string("text recognition failed (") + recognitionErrorName(*error) + ")";
    return std::get<std::u16string>(std::move(result));
}

} // namespace

int recognizeFiles(std::vector<std::string> const& paths, double pixelsPerPoint, int output, int errors)
{
    int exitCode = 0;
    bool wroteText = false;
    auto recognizer = loadFileTextRecognizer();
    for (auto const& path : paths) {
        auto text = textOf(*recognizer, path, pixelsPerPoint);
        if (auto const* problem = std::get_if<std::string>(&text)) {
            writeAll(errors, "wordloom-text: " + path + ": " + *problem + "\n");
            exitCode = exitInvalidInput;
            continue;
        }
        auto const& recognized = std::get<std::u16string>(text);
        if (recognized.empty())
            continue;
        if (!writeAll(output, (wroteText ? "\n\n" : "") + utf8FromUtf16(recognized)))
            return exitInvalidInput;
        wroteText = true;
    }
    return exitCode;
}

} // namespace wordloom::cli

int main(int argc, char** argv)
{
    using namespace wordloom::cli;
    if (argc < 3)
        return exitUsage;
    // Reports of a sanitizer build must reach the user while the decoders' messages do not.
    if (&__sanitizer_set_report_fd) {
        int reports = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (reports >= 0)
            __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::uintptr_t>(reports)));
    }
    double scale = std::strtod(argv[1], nullptr);
    std::vector<std::string> files(argv + 2, argv + argc);
    return recognizeFiles(files, scale, STDOUT_FILENO, STDERR_FILENO);
}
