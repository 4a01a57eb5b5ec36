// SPDX-License-Identifier: MIT
// wordloom-text as a pipeline meets it: a process with bytes in and out, an exit status, and
// the application's defaults file under a private XDG_CONFIG_HOME.
#include "platform/xdg/JsonFileUserDefaults.h"
#include "platform/xdg/tests/TemporaryFolder.h"
#include "settings/ProtectedTermsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace wordloom {
namespace {

using testing::fileBytes;
using testing::writeFileBytes;

struct FilterRun {
    std::string output;
    std::string error;
    int exitCode { -1 };
    int signal { 0 };
};

std::string drain(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(count));
    ::close(fd);
    return bytes;
}

class FilterCommandLineTest : public ::testing::Test {
protected:
    // The environment of a desktop shortcut or editor, minus any display.
    std::vector<std::string> environment() const
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            std::string_view entry = *variable;
            if (!entry.starts_with("XDG_CONFIG_HOME=") && !entry.starts_with("DISPLAY=")
                && !entry.starts_with("WAYLAND_DISPLAY="))
                variables.emplace_back(entry);
        }
        variables.push_back("XDG_CONFIG_HOME=" + configHome.string());
        return variables;
    }

    // Standard output goes to a pipe; closeOutput shuts its reading end before anything comes.
    FilterRun run(
        std::vector<std::string> arguments, std::string const& input, bool closeOutput = false) const
    {
        std::string const program = WORDLOOM_BINARY_DIR "/cli/wordloom-text";
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
            return {};
        auto variables = environment();
        pid_t child = ::fork();
        if (child == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            for (int fd : { in[0], in[1], out[0], out[1], err[0], err[1] })
                ::close(fd);
            std::vector<char*> argv { const_cast<char*>(program.c_str()) };
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (auto& variable : variables)
                envp.push_back(variable.data());
            envp.push_back(nullptr);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        if (closeOutput)
            ::close(out[0]);
        std::thread feeder([&] {
            std::signal(SIGPIPE, SIG_IGN);
            std::string_view rest = input;
            while (!rest.empty()) {
                ssize_t count = ::write(in[1], rest.data(), rest.size());
                if (count <= 0)
                    break;
                rest.remove_prefix(static_cast<std::size_t>(count));
            }
            ::close(in[1]);
        });
        FilterRun result;
        std::thread errorReader([&] { result.error = drain(err[0]); });
        if (!closeOutput)
            result.output = drain(out[0]);
        feeder.join();
        errorReader.join();
        int status = 0;
        ::waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return result;
    }

    std::filesystem::path defaultsFile() const { return configHome / "wordloom" / "defaults.json"; }

    testing::TemporaryFolder home;
    std::filesystem::path configHome = home.path() / "config";
};

TEST_F(FilterCommandLineTest, EachOperationWritesItsResultWithoutAddingANewline)
{
    struct Case {
        char const* operation;
        std::string input;
        std::string output;
    };
    for (auto const& c : {
             Case { "smart-case", "  hello world  ", "  Hello world  " },
             Case { "title-case", "the lord of the rings\n", "The Lord of the Rings\n" },
             Case { "uppercase", "ship the iphone now", "SHIP THE iPhone NOW" },
             Case { "uppercase", "straße", "STRASSE" },
             Case { "lowercase", "NASA USA", "nasa USA" },
             Case { "capitalize-words", "hello wORLD, don't", "Hello World, Don'T" },
             Case { "stats", "hello", "1 lines · 1 words · 5 characters" },
             Case { "stats", "a\r\nb", "2 lines · 2 words · 3 characters" },
             Case { "stats", "", "1 lines · 0 words · 0 characters" },
         }) {
        auto result = run({ c.operation }, c.input);
        EXPECT_EQ(result.output, c.output) << c.operation << " of " << c.input;
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST_F(FilterCommandLineTest, ADeclinedRequestWritesTheInputBackUnchanged)
{
    for (char const* operation :
        { "smart-case", "title-case", "uppercase", "lowercase", "capitalize-words" }) {
        for (std::string blank : { "", " \n\t\r\n", "\xe2\x80\xa8 " }) {
            auto result = run({ operation }, blank);
            EXPECT_EQ(result.output, blank) << operation;
            EXPECT_EQ(result.exitCode, 0) << operation;
            EXPECT_EQ(result.error, "");
        }
    }
}

TEST_F(FilterCommandLineTest, InputThatIsNotUtf8ComesBackByteForByteWithAMessage)
{
    for (char const* operation : { "title-case", "uppercase", "stats" }) {
        for (std::string bytes :
            { std::string("caf\xe9"), std::string("\xed\xa0\x80 surrogate"), std::string("\xc0\xaf overlong"),
                std::string("cut \xe2\x82"), std::string("nul\0\xff", 5) }) {
            auto result = run({ operation }, bytes);
            EXPECT_EQ(result.output, bytes) << operation;
            EXPECT_EQ(result.exitCode, 1) << operation;
            ASSERT_FALSE(result.error.empty());
            EXPECT_EQ(result.error.find('\n'), result.error.size() - 1) << "one line: " << result.error;
        }
    }
}

TEST_F(FilterCommandLineTest, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    for (auto const& arguments : std::vector<std::vector<std::string>> { {}, { "shout" }, { "--loud" },
             { "uppercase", "extra" }, { "uppercase", "--loud" }, { "Uppercase" } }) {
        auto result = run(arguments, "text");
        EXPECT_EQ(result.exitCode, 2) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_EQ(result.output, "");
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_NE(run({ "shout" }, "").error.find("shout"), std::string::npos) << "the message names the culprit";
}

TEST_F(FilterCommandLineTest, HelpListsTheOperationsAndVersionNamesTheProgram)
{
    auto help = run({ "--help" }, "");
    EXPECT_EQ(help.exitCode, 0);
    for (char const* operation :
        { "smart-case", "title-case", "uppercase", "lowercase", "capitalize-words", "stats" })
        EXPECT_NE(help.output.find(operation), std::string::npos) << operation;

    auto version = run({ "--version" }, "");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.starts_with("wordloom-text 1.")) << version.output;
}

TEST_F(FilterCommandLineTest, ATermTheApplicationAddsCountsAtTheNextRun)
{
    EXPECT_EQ(run({ "uppercase" }, "wordloom rocks").output, "WORDLOOM ROCKS");
    {
        JsonFileUserDefaults applicationDefaults(defaultsFile());
        ProtectedTermsStore(applicationDefaults).addTerm(u"WordLoom");
    }
    EXPECT_EQ(run({ "uppercase" }, "wordloom rocks").output, "WordLoom ROCKS");
    EXPECT_EQ(run({ "title-case" }, "the iphone of wordloom").output, "The iPhone of WordLoom");
}

TEST_F(FilterCommandLineTest, ProtectionsComeFromTheApplicationsSettings)
{
    std::string const text = "read https://example.org/Path now";
    EXPECT_EQ(run({ "uppercase" }, text).output, "READ https://example.org/Path NOW");
    JsonFileUserDefaults(defaultsFile()).setBool(false, "smartCase.preserveURLs");
    EXPECT_EQ(run({ "uppercase" }, text).output, "READ HTTPS://EXAMPLE.ORG/PATH NOW");
}

TEST_F(FilterCommandLineTest, TheFilterNeverWritesTheDefaultsFile)
{
    run({ "uppercase" }, "text");
    EXPECT_FALSE(std::filesystem::exists(configHome)) << "a missing file stays missing";

    writeFileBytes(defaultsFile(), "{\"protectedTerms\": [");
    auto result = run({ "uppercase" }, "the llc");
    EXPECT_EQ(result.output, "THE LLC") << "an unreadable file reads as empty: the default terms";
    EXPECT_EQ(fileBytes(defaultsFile()), "{\"protectedTerms\": [");
    EXPECT_FALSE(std::filesystem::exists(configHome / "wordloom" / "defaults.json.bad"));
}

TEST_F(FilterCommandLineTest, AReaderThatGoesAwayEndsTheRunQuietly)
{
    // Far more than a pipe holds, so the filter is still writing when the reader is gone.
    std::string large;
    while (large.size() < (1u << 20))
        large += "hello world ";
    auto result = run({ "uppercase" }, large, true);
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.error, "");

    std::string shouted;
    while (shouted.size() < large.size())
        shouted += "HELLO WORLD ";
    EXPECT_EQ(run({ "uppercase" }, large).output, shouted);
}

} // namespace
} // namespace wordloom
