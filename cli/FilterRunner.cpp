// SPDX-License-Identifier: MIT
#include "cli/FilterRunner.h"

#include "BuildInfo.h"

#include "cli/Cli11.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace wordloom::cli {

namespace {

std::string versionText()
{
    std::string text = std::string("wordloom-text ") + buildinfo::shortVersion;
    if (*buildinfo::buildNumber)
        text += std::string(" (") + buildinfo::buildNumber + ")";
    return text;
}

std::string readAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return bytes; // an unreadable input counts as the part read so far
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

constexpr int exitWriteFailed = 1;

enum class WriteOutcome { written, readerGone, failed };

WriteOutcome writeAll(int fd, std::string_view bytes, int& error)
{
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return error == EPIPE || error == EBADF ? WriteOutcome::readerGone : WriteOutcome::failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return WriteOutcome::written;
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
        return app.exit(e);
    } catch (CLI::CallForAllHelp const& e) {
        return app.exit(e);
    } catch (CLI::CallForVersion const& e) {
        return app.exit(e);
    } catch (CLI::ParseError const& e) {
        std::cerr << app.get_name() << ": " << usageProblem(app, argc, argv, e) << "\n"
                  << "Usage: " << app.get_name() << " <operation> < input > output\n"
                  << "Run '" << app.get_name() << " --help' for the list of operations.\n";
        return exitUsage;
    }
}

int runFilter(FilterAction const& action)
{
    // A pipeline reader that stops early must not kill the filter with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    FilterResult result = action(readAll(STDIN_FILENO));
    int error = 0;
    switch (writeAll(STDOUT_FILENO, result.output, error)) {
    case WriteOutcome::readerGone:
        return result.exitCode;
    case WriteOutcome::failed:
        writeAll(STDERR_FILENO,
            std::string("wordloom-text: cannot write the output: ") + std::strerror(error) + "\n", error);
        return exitWriteFailed;
    case WriteOutcome::written:
        break;
    }
    if (!result.error.empty())
        writeAll(STDERR_FILENO, result.error, error);
    return result.exitCode;
}

} // namespace wordloom::cli
