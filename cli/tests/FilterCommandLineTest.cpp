// SPDX-License-Identifier: MIT
// wordloom-text as a pipeline meets it: a process with bytes in and out, an exit status, and
// the application's defaults file under a private XDG_CONFIG_HOME.
#include "engine/DefaultTerms.h"
#include "engine/TextTransformer.h"
#include "platform/xdg/JsonFileUserDefaults.h"
#include "settings/ProtectedTermsStore.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/TemporaryFolder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the built filter as a child process and checks its output, error text, exit status and
// signal. The fixture's run forks, puts pipes in place of the child's standard streams, and feeds
// and drains them at the same time so that neither side waits forever on a full pipe. A Setup
// changes the child's input, output, environment or memory limit. Each case has its own temporary
// home, so settings written by one case do not reach another, while the runs within a case share
// them.
extern char** environ;

namespace wordloom {
namespace {

using testing::fileBytes;
using testing::writeFileBytes;

// exitCode stays -1 when a signal ended the child, and signal stays 0 when it exited by itself. A
// run whose pipes could not be made returns these defaults too, so a check of exitCode fails.
struct FilterRun {
    std::string output;
    std::string error;
    int exitCode { -1 };
    int signal { 0 };
};

// Reads to the end of the stream or the first error and then closes fd, so the caller gives the
// descriptor up. The end of a pipe comes only when every copy of its write end is closed, the
// parent's own included.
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
        // The inherited entry was left out above, so the name occurs once and the child cannot
        // pick up the settings of whoever runs the tests.
        variables.push_back("XDG_CONFIG_HOME=" + configHome.string());
        return variables;
    }

    // Standard input and output are pipes unless a case asks for something else. A file
    // input holds `skipped` bytes before the input, and its descriptor stands past them.
    enum class Input { pipe, nonBlockingPipe, directory, closed, file };
    // inputFile: the input file itself, opened for writing over it from its start (1<>file).
    enum class Output { pipe, readerGone, closed, fullDisk, inputFile };
    struct Setup {
        Input input { Input::pipe };
        Output output { Output::pipe };
        std::vector<std::string> extraEnvironment {};
        rlim_t addressSpaceLimit { RLIM_INFINITY };
        std::string skipped {};
    };

    // The plain form: pipes on both sides, no added variables and no memory limit.
    FilterRun run(std::vector<std::string> arguments, std::string const& input) const
    {
        return run(std::move(arguments), input, Setup {});
    }

    FilterRun run(std::vector<std::string> arguments, std::string const& input, Setup const& setup) const
    {
        std::string const program = WORDLOOM_BINARY_DIR "/cli/wordloom-text";
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
            return {};
        auto variables = environment();
        for (auto const& extra : setup.extraEnvironment) {
            auto const name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(variables, [&](std::string const& variable) { return variable.starts_with(name); });
            variables.push_back(extra);
        }
        std::string const folder = home.path().string();
        std::string const inputFile = folder + "/input.txt";
        if (setup.input == Input::file)
            writeFileBytes(inputFile, setup.skipped + input);
        pid_t child = ::fork();
        if (child == 0) {
            if (setup.input == Input::nonBlockingPipe)
                ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            for (int fd : { in[0], in[1], out[0], out[1], err[0], err[1] })
                ::close(fd);
            if (setup.input == Input::directory)
                ::dup2(::open(folder.c_str(), O_RDONLY | O_DIRECTORY), STDIN_FILENO);
            if (setup.input == Input::closed)
                ::close(STDIN_FILENO);
            if (setup.input == Input::file) {
                ::dup2(::open(inputFile.c_str(), O_RDONLY), STDIN_FILENO);
                ::lseek(STDIN_FILENO, static_cast<off_t>(setup.skipped.size()), SEEK_SET);
            }
            if (setup.output == Output::closed)
                ::close(STDOUT_FILENO);
            if (setup.output == Output::fullDisk)
                ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
            if (setup.output == Output::inputFile)
                ::dup2(::open(inputFile.c_str(), O_WRONLY), STDOUT_FILENO);
            // A filter that hangs is ended, and the case fails instead of the whole test run.
            ::alarm(60);
            rlimit limit { setup.addressSpaceLimit, setup.addressSpaceLimit };
            if (setup.addressSpaceLimit != RLIM_INFINITY)
                ::setrlimit(RLIMIT_AS, &limit);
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
        bool const readOutput = setup.output == Output::pipe;
        if (!readOutput)
            ::close(out[0]);
        std::thread feeder([&] {
            std::signal(SIGPIPE, SIG_IGN);
            std::string_view rest = input;
            // A writer that pauses half way: a non-blocking reader sees "no data yet" first.
            std::size_t pauseAt = setup.input == Input::nonBlockingPipe ? rest.size() / 2 : 0;
            while (!rest.empty()) {
                std::size_t chunk = pauseAt > 0 ? pauseAt : rest.size();
                ssize_t count = ::write(in[1], rest.data(), chunk);
                if (count <= 0)
                    break;
                rest.remove_prefix(static_cast<std::size_t>(count));
                if (pauseAt > 0 && (pauseAt -= static_cast<std::size_t>(count)) == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            ::close(in[1]);
        });
        FilterRun result;
        std::thread errorReader([&] { result.error = drain(err[0]); });
        if (readOutput)
            result.output = drain(out[0]);
        feeder.join();
        errorReader.join();
        int status = 0;
        ::waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (setup.output == Output::inputFile)
            result.output = fileBytes(inputFile);
        return result;
    }

    // Where the filter looks when XDG_CONFIG_HOME is configHome; the cases write here what the
    // application would have saved.
    std::filesystem::path defaultsFile() const { return configHome / "wordloom" / "defaults.json"; }

    testing::TemporaryFolder home;
    // Built from home, so it must stay declared after it: members are initialized in the order of
    // their declaration. The folder is only named here, not created.
    std::filesystem::path configHome = home.path() / "config";
};

TEST_F(FilterCommandLineTest, EachOperationWritesItsResultWithoutAddingANewline)
{
    struct Case {
        char const* operation;
        std::string input;
        std::string output;
    };
    // The rows also pin the edges: "straße" grows by a letter in uppercase, CR LF counts as one
    // line break and one character, so "a\r\nb" has 3, and an empty text still has one line.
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

// The filter transforms a large text a block of lines at a time, on several threads: the result
// must be the one the step-by-step reference gives for the text whole, also where a code span
// runs on across blocks, a path inside one swallows its closing backtick (so the backticks
// after it pair the other way round), lines end in CR LF or a final sigma meets a block's end.
TEST_F(FilterCommandLineTest, ALargeTextComesOutAsTheEngineTransformsItWhole)
{
    std::string input;
    for (int i = 0; input.size() < (1u << 19); ++i) {
        input += "see https://Example.com/" + std::to_string(i)
            + " or mail a.b@EXAMPLE.org, #tag @name ~/x ΟΔΟΣ\n";
        input += i % 7 ? "the iphone's `code` in the usa\r\n" : "an open `span that runs on\n";
        if (i % 3 == 0)
            input += "run `~/bin/Run.sh` then `make` now\n";
        if (i % 2000 == 0)
            for (int word = 0; word < 15000; ++word)
                input += word + 1 < 15000 ? "longline " : "longline\n";
    }
    TextTransformer transformer { defaultProtectedTerms(), TextProtectionOptions {} };
    std::u16string const text = *utf16FromUtf8(input);
    for (auto [operation, kind] : { std::pair { "uppercase", TextTransformKind::uppercase },
             std::pair { "lowercase", TextTransformKind::lowercase },
             std::pair { "capitalize-words", TextTransformKind::capitalizeWords },
             std::pair { "title-case", TextTransformKind::titleCase },
             std::pair { "smart-case", TextTransformKind::smartCase } }) {
        auto result = run({ operation }, input);
        EXPECT_EQ(result.exitCode, 0) << operation;
        // Under a sanitizer the step-by-step reference takes minutes: there the run is about
        // the filter's memory and threads, and the default build (label optimised) holds its
        // result to the reference.
        auto const expected = testing::builtWithSanitizer ? transformer.transform(text, kind)
                                                          : transformer.transformReference(text, kind);
        EXPECT_TRUE(result.output == utf8FromUtf16(expected)) << operation;
    }
}

TEST_F(FilterCommandLineTest, ADeclinedRequestWritesTheInputBackUnchanged)
{
    for (char const* operation :
        { "smart-case", "title-case", "uppercase", "lowercase", "capitalize-words" }) {
        // The last sample begins with a blank that takes three bytes in UTF-8, so a check for
        // ASCII spaces alone would not pass.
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
        // The explicit length of 5 keeps the zero byte and the one after it; without it the string
        // would end at "nul".
        for (std::string bytes :
            { std::string("caf\xe9"), std::string("\xed\xa0\x80 surrogate"), std::string("\xc0\xaf overlong"),
                std::string("cut \xe2\x82"), std::string("nul\0\xff", 5) }) {
            auto result = run({ operation }, bytes);
            EXPECT_EQ(result.output, bytes) << operation;
            EXPECT_EQ(result.exitCode, 1) << operation;
            ASSERT_FALSE(result.error.empty());
            // The first line break is also the last byte, so the message is exactly one line.
            EXPECT_EQ(result.error.find('\n'), result.error.size() - 1) << "one line: " << result.error;
        }
    }
}

TEST_F(FilterCommandLineTest, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    // No command, an unknown one, an unknown option before or after the command, a surplus
    // argument, and a name in the wrong case: names are matched exactly.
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
    // Only the major version is pinned, so a minor release does not break the case.
    EXPECT_TRUE(version.output.starts_with("wordloom-text 1.")) << version.output;
}

TEST_F(FilterCommandLineTest, ATermTheApplicationAddsCountsAtTheNextRun)
{
    // Shows that the word is no default term, so the change seen below comes from the added one.
    EXPECT_EQ(run({ "uppercase" }, "wordloom rocks").output, "WORDLOOM ROCKS");
    {
        // The scope ends the application's store before the filter reads the file.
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
    // With the setting off, the address is changed like any other word; the temporary store is
    // gone by the end of this statement.
    JsonFileUserDefaults(defaultsFile()).setBool(false, "smartCase.preserveURLs");
    EXPECT_EQ(run({ "uppercase" }, text).output, "READ HTTPS://EXAMPLE.ORG/PATH NOW");
}

TEST_F(FilterCommandLineTest, TheFilterNeverWritesTheDefaultsFile)
{
    run({ "uppercase" }, "text");
    EXPECT_FALSE(std::filesystem::exists(configHome)) << "a missing file stays missing";

    // JSON cut off inside its list, so it cannot be parsed.
    writeFileBytes(defaultsFile(), "{\"protectedTerms\": [");
    auto result = run({ "uppercase" }, "the llc");
    EXPECT_EQ(result.output, "THE LLC") << "an unreadable file reads as empty: the default terms";
    EXPECT_EQ(fileBytes(defaultsFile()), "{\"protectedTerms\": [");
    // The filter must not set the broken file aside under another name either; the check before it
    // shows that the bytes are untouched.
    EXPECT_FALSE(std::filesystem::exists(configHome / "wordloom" / "defaults.json.bad"));
}

TEST_F(FilterCommandLineTest, ADefaultsFileThatIsNotAFileNeitherHangsNorStopsTheFilter)
{
    std::filesystem::create_directories(defaultsFile().parent_path());
    // Opening a named pipe that has no writer can block, and /dev/zero can be read without end.
    // The plus signs turn both lambdas into plain function pointers, which gives the list a single
    // type.
    for (auto make : { +[](std::filesystem::path const& file) { ::mkfifo(file.c_str(), 0600); },
             +[](std::filesystem::path const& file) {
                 std::filesystem::create_symlink("/dev/zero", file);
             } }) {
        make(defaultsFile());
        auto result = run({ "uppercase" }, "the llc");
        EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
        EXPECT_EQ(result.output, "THE LLC") << "read as an empty store: the default terms";
        EXPECT_EQ(result.exitCode, 0);
        // The entry must still be what was made above, not a regular file written in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(defaultsFile()) || std::filesystem::is_fifo(defaultsFile()));
        // Removes the link and not the device it points to, and clears the name for the next
        // round.
        std::filesystem::remove(defaultsFile());
    }
}

TEST_F(FilterCommandLineTest, AReaderThatGoesAwayEndsTheRunQuietly)
{
    // Far more than a pipe holds, so the filter is still writing when the reader is gone.
    std::string large;
    while (large.size() < (1u << 20))
        large += "hello world ";
    auto result = run({ "uppercase" }, large, { .output = Output::readerGone });
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.error, "");

    std::string shouted;
    // Both phrases have 12 bytes, so each loop stops after 87,382 rounds at 1,048,584 bytes, and
    // the texts match in length. With a reader in place, the same input must come out whole.
    while (shouted.size() < large.size())
        shouted += "HELLO WORLD ";
    EXPECT_EQ(run({ "uppercase" }, large).output, shouted);
}

TEST_F(FilterCommandLineTest, AnInputThatCannotBeReadToItsEndComesBackWithAMessage)
{
    struct Case {
        char const* name;
        Setup setup;
        std::string writtenBack;
        char const* reason;
    };
    for (auto const& c : {
             Case { "read error",
                 { .extraEnvironment
                     = { "LD_PRELOAD=" STDIN_READ_FAULT_LIBRARY, "WORDLOOM_TEST_STDIN_FAILS_AFTER=70000",
                         // A sanitized filter wants its runtime first; the fault only wraps read.
                         "ASAN_OPTIONS=verify_asan_link_order=0" } },
                 std::string(70000, 'a'), "Input/output error" },
             Case { "directory", { .input = Input::directory }, "", "Is a directory" },
             Case { "closed", { .input = Input::closed }, "", "Bad file descriptor" },
         }) {
        auto result = run({ "uppercase" }, std::string(100000, 'a'), c.setup);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.output, c.writtenBack) << c.name << ": what was read comes back unchanged";
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST_F(FilterCommandLineTest, ANonBlockingInputIsReadToItsEnd)
{
    // During the writer's pause a read fails with "no data yet" instead of reporting the end. A
    // filter that took this for the end would write only HELLO.
    auto result = run({ "uppercase" }, "hello world", { .input = Input::nonBlockingPipe });
    EXPECT_EQ(result.output, "HELLO WORLD");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.error, "");
}

// A regular file is taken from where its descriptor stands, off a page boundary or not, to its
// end, and gives what the same bytes through a pipe give.
TEST_F(FilterCommandLineTest, ARegularFileGivesWhatAPipeGives)
{
    std::string const text = "b caf\xc3\xa9\n\nA https://x.org/P\nb caf\xc3\xa9\n  \nz";
    for (auto const& arguments : std::vector<std::vector<std::string>> { { "uppercase" }, { "sort" },
             { "remove-duplicates" }, { "join", "--separator", "," }, { "remove-empty" } }) {
        auto piped = run(arguments, text);
        for (std::string skipped : { std::string(), std::string(5000, 'x'), std::string(4096, 'x') }) {
            auto fromFile = run(arguments, text, { .input = Input::file, .skipped = skipped });
            EXPECT_EQ(fromFile.output, piped.output) << arguments[0] << " after " << skipped.size();
            EXPECT_EQ(fromFile.exitCode, piped.exitCode) << arguments[0];
        }
    }
    // Nothing left after the descriptor: no text.
    auto atEnd = run({ "sort" }, "", { .input = Input::file, .skipped = "skipped\n" });
    EXPECT_EQ(atEnd.output, run({ "sort" }, "").output);
}

// A file of several megabytes is let go of a window at a time behind the check and the
// transform, its pages read again from the file where needed: it gives what the same bytes
// through a pipe give, with windows cut inside multi-byte characters, a text with U+E000 far
// in (transformed whole), and bytes that are not UTF-8 far in (the whole file comes back).
TEST_F(FilterCommandLineTest, ALargeFileGivesWhatAPipeGives)
{
    std::string text;
    for (int i = 0; text.size() < (9u << 20); ++i)
        text += "ΟΔΟΣ caf\xc3\xa9 `code https://x.org/`P` " + std::to_string(i)
            + " \xf0\x9f\x98\x80 the USA\n";
    std::string withPlaceholderStart = text;
    withPlaceholderStart.insert(text.size() - 100, "\xee\x80\x80");
    for (char const* operation : { "uppercase", "title-case", "smart-case" }) {
        for (std::string const& bytes : { text, withPlaceholderStart }) {
            auto fromFile = run({ operation }, bytes, { .input = Input::file });
            EXPECT_EQ(fromFile.exitCode, 0) << operation;
            EXPECT_TRUE(fromFile.output == run({ operation }, bytes).output) << operation;
        }
    }
    std::string notUtf8 = text;
    notUtf8[notUtf8.size() - 100] = '\xff';
    auto refused = run({ "title-case" }, notUtf8, { .input = Input::file });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.output == notUtf8);
}

// A file that is both the input and the output (wordloom-text number <f 1<>f) is read whole
// before its first byte is written over: read as it was being rewritten, lines came out twice
// or garbled, and a tool that walks the lines twice ended on a line that had changed length.
TEST_F(FilterCommandLineTest, AFileWrittenOverByItsOwnResultIsReadFirst)
{
    std::string text;
    for (int i = 0; text.size() < (2u << 20); ++i)
        text += "item " + std::to_string(i) + (i % 7 == 0 ? "\n\n" : " caf\xc3\xa9 a\n");
    for (auto const& arguments : std::vector<std::vector<std::string>> {
             { "number", "--style", "decimal-period" }, { "bullet" }, { "join", "--separator", ",, " },
             { "replace", "--find", "a", "--with", "aaa" }, { "sort" }, { "uppercase" } }) {
        auto const piped = run(arguments, text);
        auto const inPlace = run(arguments, text, { .input = Input::file, .output = Output::inputFile });
        EXPECT_EQ(inPlace.exitCode, piped.exitCode) << arguments[0] << ": " << inPlace.error;
        EXPECT_TRUE(inPlace.output == piped.output) << arguments[0];
    }
}

TEST_F(FilterCommandLineTest, AnOutputThatCannotBeWrittenFailsTheRun)
{
    // The help and version texts are covered as well as the filters: a script must learn from the
    // status that their output was lost.
    for (auto output : { Output::closed, Output::fullDisk }) {
        for (auto const& arguments : std::vector<std::vector<std::string>> {
                 { "uppercase" }, { "--help" }, { "--version" }, { "sort" } }) {
            auto result = run(arguments, "text", { .output = output });
            EXPECT_EQ(result.exitCode, 1) << arguments[0];
            EXPECT_NE(result.error.find("cannot write the output"), std::string::npos) << result.error;
        }
    }
}

TEST_F(FilterCommandLineTest, TooLittleMemoryGivesTheInputBack)
{
    if (testing::builtWithSanitizer)
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
    // Each of the 100,000 letters becomes 100 kB: far more than four gigabytes of address space.
    std::string const input(100000, 'a');
    auto result = run({ "replace", "--find", "a", "--with", std::string(100000, 'b') }, input,
        { .addressSpaceLimit = rlim_t { 4 } << 30 });
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, input);
    EXPECT_NE(result.error.find("not enough memory"), std::string::npos) << result.error;
}

} // namespace
} // namespace wordloom
