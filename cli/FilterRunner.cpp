// SPDX-License-Identifier: MIT
#include "cli/FilterRunner.h"

#include "BuildInfo.h"

#include "cli/Cli11.h"
#include "cli/MappedInput.h"
#include "text/Utf8.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wordloom::cli {

namespace {

constexpr int exitFailed = 1;

std::string versionText()
{
    std::string text = std::string("wordloom-text ") + buildinfo::shortVersion;
    if (*buildinfo::buildNumber)
        text += std::string(" (") + buildinfo::buildNumber + ")";
    return text;
}

// Standard input in one block from malloc, sized from the file when it is one: growing it with
// realloc moves the pages of a large block instead of copying them, and reading straight into
// it needs no bounce buffer, so the input costs its size once (cli/bench/peers.sh: with the
// streamed line tools, peak memory of remove-empty fell from 7.1 to 4.1 times the input).
struct Input {
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> storage;
    std::size_t size { 0 };
    std::size_t capacity { 0 };
    // Why the input ended early; 0 when it was read to its end.
    int error { 0 };

    // A regular file's mapping, which then holds the bytes instead of storage.
    std::unique_ptr<MappedInput> mapping;

    std::string_view bytes() const
    {
        if (mapping)
            return mapping->bytes();
        return { storage.get(), size };
    }

    bool reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return true;
        auto* grown = static_cast<char*>(std::realloc(storage.get(), wanted));
        if (!grown)
            return false;
        storage.release();
        storage.reset(grown);
        capacity = wanted;
        return true;
    }
};

// A descriptor left non-blocking by whoever set up the pipeline still has more to come:
// wait for it rather than take the pause for the end.
bool waitForMore(int fd)
{
    pollfd ready { fd, POLLIN, 0 };
    for (;;) {
        int count = ::poll(&ready, 1, -1);
        if (count >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// A regular file says how much is left, so one block of the right size takes it all (one
// byte more to see the end); a pipe starts with what it holds and grows from there.
std::size_t expectedSize(int fd)
{
    constexpr std::size_t pipeStart = std::size_t { 1 } << 20;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return pipeStart;
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || position > status.st_size)
        return pipeStart;
    return static_cast<std::size_t>(status.st_size - position) + 1;
}

// Whether the result goes into the very file being read (a tool run as "<file 1<>file"):
// through a mapping its pages would be read after the result had written over them.
bool writesOverItsInput(int fd)
{
    struct stat input { };
    struct stat output { };
    return ::fstat(fd, &input) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode)
        && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

Input readAll(int fd)
{
    Input input;
    if (!writesOverItsInput(fd))
        input.mapping = MappedInput::map(fd);
    if (input.mapping) {
        input.size = input.mapping->bytes().size();
        return input;
    }
    if (!input.reserve(expectedSize(fd))) {
        input.error = ENOMEM;
        return input;
    }
    for (;;) {
        if (input.size == input.capacity && !input.reserve(input.capacity * 2)) {
            input.error = ENOMEM;
            return input;
        }
        ssize_t count = ::read(fd, input.storage.get() + input.size, input.capacity - input.size);
        if (count == 0)
            return input;
        if (count > 0) {
            input.size += static_cast<std::size_t>(count);
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitForMore(fd))
            continue;
        input.error = errno;
        return input;
    }
}

enum class WriteOutcome { written, readerGone, failed, inputCutShort };

WriteOutcome writeAll(int fd, std::string_view bytes, int& error)
{
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return error == EPIPE ? WriteOutcome::readerGone : WriteOutcome::failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return WriteOutcome::written;
}

void reportFailure(std::string const& what, int error, std::string const& outcome = {})
{
    int ignored = 0;
    writeAll(STDERR_FILENO, "wordloom-text: " + what + ": " + std::strerror(error) + outcome + "\n", ignored);
}

constexpr char const* outOfMemory = "wordloom-text: not enough memory for this text; it was left unchanged\n";

// A text is encoded piece by piece as it is written, so its UTF-8 never exists whole.
// `written` counts what reached the output.
WriteOutcome writeOutput(FilterResult const& result, std::string_view input, int& error, std::size_t& written)
{
    auto writeCounted = [&](std::string_view bytes) {
        WriteOutcome outcome = writeAll(STDOUT_FILENO, bytes, error);
        // Only the mapped input can be unreadable to the kernel: written from past the new end.
        if (outcome == WriteOutcome::failed && error == EFAULT)
            return WriteOutcome::inputCutShort;
        if (outcome == WriteOutcome::written)
            written += bytes.size();
        return outcome;
    };
    if (!result.output) {
        // A megabyte at a time, the pages of a mapped input let go of once written, so that
        // giving a large file back does not make it resident whole.
        constexpr std::size_t windowBytes = std::size_t { 1 } << 20;
        for (std::size_t start = 0; start < input.size(); start += windowBytes) {
            std::string_view window = input.substr(start, windowBytes);
            if (WriteOutcome outcome = writeCounted(window); outcome != WriteOutcome::written)
                return outcome;
            releaseInputPages(window.data(), window.data() + window.size());
        }
        return WriteOutcome::written;
    }
    if (auto const* bytes = std::get_if<std::string>(&*result.output))
        return writeCounted(*bytes);
    WriteOutcome outcome = WriteOutcome::written;
    auto writeBytes = [&](std::string_view piece) {
        outcome = writeCounted(piece);
        return outcome == WriteOutcome::written;
    };
    auto writeText = [&](std::u16string_view text) {
        encodeUtf8InChunks(text, writeBytes);
        return outcome == WriteOutcome::written;
    };
    if (auto const* text = std::get_if<std::u16string>(&*result.output))
        writeText(*text);
    else if (auto const* streamed = std::get_if<StreamedText>(&*result.output))
        (*streamed)(writeText);
    else
        std::get<StreamedBytes> (*result.output)(writeBytes);
    return outcome;
}

// A text made while it is written can run out of memory half way: before anything went out,
// the input goes back as with any other shortage; after, the output is known to be cut short.
int writeAfterRunningOutOfMemory(std::string_view input, std::size_t written)
{
    int error = 0;
    if (written > 0) {
        writeAll(STDERR_FILENO, "wordloom-text: not enough memory for this text; the output is incomplete\n",
            error);
        return exitFailed;
    }
    if (writeAll(STDOUT_FILENO, input, error) == WriteOutcome::failed) {
        reportFailure("cannot write the output", error);
        return exitFailed;
    }
    writeAll(STDERR_FILENO, outOfMemory, error);
    return exitFailed;
}

// Output first, then the message, so a caller that reads both sees the text whole.
int writeResult(FilterResult const& result, std::string_view input)
{
    int error = 0;
    std::size_t written = 0;
    WriteOutcome outcome = WriteOutcome::written;
    try {
        outcome = writeOutput(result, input, error, written);
    } catch (std::bad_alloc const&) {
        return writeAfterRunningOutOfMemory(input, written);
    }
    switch (outcome) {
    case WriteOutcome::readerGone:
        return result.exitCode;
    case WriteOutcome::failed:
        reportFailure("cannot write the output", error);
        return exitFailed;
    case WriteOutcome::inputCutShort:
        writeAll(STDERR_FILENO, inputCutShortMessage, error);
        return exitFailed;
    case WriteOutcome::written:
        break;
    }
    if (!result.error.empty())
        writeAll(STDERR_FILENO, result.error, error);
    return result.exitCode;
}

FilterResult runGuarded(FilterAction const& action, std::string_view input)
{
    try {
        return action(input);
    } catch (std::bad_alloc const&) {
        return FilterResult::inputBack(outOfMemory, exitFailed);
    }
}

// Help and version go to standard output like any result: a full disk must not pass for
// success.
int exitAfterWriting(CLI::App& app, CLI::Error const& message)
{
    int status = app.exit(message);
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportFailure("cannot write the output", errno ? errno : EIO);
        return exitFailed;
    }
    return status;
}

// The first word that is neither an option nor an operation is what the user got wrong.
std::string usageProblem(CLI::App& app, int argc, char** argv, CLI::ParseError const& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word.starts_with("-"))
            continue;
        auto named = [&](CLI::App* command) { return command->check_name(std::string(word)); };
        if (app.get_subcommands(named).empty())
            return "unknown operation '" + std::string(word) + "'";
        break;
    }
    return error.what();
}

int usageError(CLI::App& app, std::string const& problem)
{
    std::cerr << app.get_name() << ": " << problem << "\n"
              << "Usage: " << app.get_name() << " <operation> < input > output\n"
              << "Run '" << app.get_name() << " --help' for the list of operations.\n";
    return exitUsage;
}

} // namespace

void configureFilterApp(CLI::App& app)
{
    app.set_version_flag("--version", versionText(), "Show the version and exit");
    app.require_subcommand(1, 1);
    app.fallthrough(false);
    app.footer("Reads UTF-8 text on standard input and writes the result on standard output.");
}

std::optional<int> parseFilterArguments(CLI::App& app, int argc, char** argv)
{
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (CLI::CallForHelp const& e) {
        return exitAfterWriting(app, e);
    } catch (CLI::CallForAllHelp const& e) {
        return exitAfterWriting(app, e);
    } catch (CLI::CallForVersion const& e) {
        return exitAfterWriting(app, e);
    } catch (CLI::ParseError const& e) {
        return usageError(app, usageProblem(app, argc, argv, e));
    }
}

int runFilter(FilterAction const& action)
{
    // A pipeline reader that stops early must not kill the filter with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Input input = readAll(STDIN_FILENO);
    if (input.error) {
        // What did arrive goes back as it came, so nothing of it is lost.
        writeResult(FilterResult::inputBack({}, exitFailed), input.bytes());
        reportFailure("cannot read the input", input.error, "; what was read is written back unchanged");
        return exitFailed;
    }
    return writeResult(runGuarded(action, input.bytes()), input.bytes());
}

} // namespace wordloom::cli
