// SPDX-License-Identifier: MIT
// html-to-text and rtf-to-text as a user meets them: a process, a document in, text and an
// exit status out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// As filled in by runFilter; -1 means the process did not start or was ended by a signal.
struct Run {
    std::string output;
    std::string error;
    int exitCode { -1 };
};

// Only builds a name and creates nothing. Within one process the same role gives the same path, so
// runFilter calls must not overlap.
std::filesystem::path scratchFile(char const* role)
{
    return std::filesystem::temp_directory_path()
        / ("wordloom-richtext-" + std::to_string(getpid()) + "-" + role);
}

// file_size throws for a missing file, hence the check first; a missing file then reads as empty.
// The string gets its full size beforehand, so that read can fill it in one go.
std::string contents(std::filesystem::path const& path)
{
    std::string bytes(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0, '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

Run runFilter(std::string const& subcommand, std::string const& input)
{
    auto in = scratchFile("in"), out = scratchFile("out"), err = scratchFile("err"),
         config = scratchFile("config");
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    // scratchFile has not created anything, so O_CREAT is needed here; 0600 leaves the file to its
    // owner alone.
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::string program = WORDLOOM_BINARY_DIR "/cli/wordloom-text";
    std::vector<char*> argv { program.data(), const_cast<char*>(subcommand.c_str()), nullptr };
    // The user's own settings must play no part.
    std::string configHome = "XDG_CONFIG_HOME=" + config.string();
    // This is the child's whole environment: nothing is inherited, neither HOME nor a locale. The
    // folder it points to has not been created, so there are no settings to find in it.
    std::vector<char*> envp { configHome.data(), nullptr };
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // The output is complete only after the child has ended, so the files are read after this.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = contents(out);
    run.error = contents(err);
    for (auto const& path : { in, out, err })
        std::filesystem::remove(path);
    // remove_all also handles a folder with contents, should the tool have made one, and does
    // nothing if the path does not exist.
    std::filesystem::remove_all(config);
    return run;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Case {
    char const* name;
    std::string subcommand;
    std::string input;
    std::string output;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it, a failure would print the object as raw bytes.
void PrintTo(Case const& c, std::ostream* os)
{
    *os << c.name;
}

class RichTextCommand : public testing::TestWithParam<Case> { };

std::string repeated(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Runs once for each Case in the list below; the tool must succeed without writing any message.
TEST_P(RichTextCommand, WritesTheTextTheMenuCommandWould)
{
    auto run = runFilter(GetParam().subcommand, GetParam().input);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exitCode, 0);
}

// With a declared windows-1252, bytes 93 and 94 become curly quotes. Without a declaration, the
// invalid FF FE are read one by one as ÿ and þ. In the shift_jis case, 81 followed by a space is
// no valid pair, so it becomes U+FFFD and the space survives. In RTF, \par and \line make line
// ends while raw ones in the source are ignored, and the control characters 1b and 07 are dropped.
INSTANTIATE_TEST_SUITE_P(Documents, RichTextCommand,
    testing::Values(Case { "Html", "html-to-text", "<p>caf\xc3\xa9 &amp; tea</p><p>b<br>c</p>",
                        "caf\xc3\xa9 & tea\nb\nc" },
        Case { "HtmlLineBreaksNormalized", "html-to-text", "<pre>a\r\nb\rc</pre>", "a\nb\nc" },
        Case { "HtmlDeclaredCharset", "html-to-text", "<meta charset=\"windows-1252\"><p>\x93q\x94</p>",
            "\xe2\x80\x9cq\xe2\x80\x9d" },
        Case { "HtmlWithEncodingErrors", "html-to-text", "<p>x\xff\xfe</p>", "x\xc3\xbf\xc3\xbe" },
        Case { "HtmlDeclaredCharsetBrokenLater", "html-to-text",
            "<meta charset=\"shift_jis\"><p>hello w\x81 orld and more</p>",
            "hello w\xef\xbf\xbd orld and more" },
        Case {
            "HtmlNestedPastTheLimit", "html-to-text", repeated("<b>", 300) + "deep</b> text", "deep text" },
        Case { "RtfControlCharacters", "rtf-to-text", "{\\rtf1 \\'1b]0;title\\'07x}", "]0;titlex" },
        Case { "Rtf", "rtf-to-text",
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 caf\\'e9\\par\r\nb\\line c}",
            "caf\xc3\xa9\nb\nc" },
        // Clear Formatting keeps blank text, so the filter does too.
        Case { "BlankRtf", "rtf-to-text", "{\\rtf1 \\par}", "\n" },
        Case { "EmptyRtf", "rtf-to-text", "{\\rtf1}", "" }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST(RichTextCommand, DocumentWithoutTextComesBackUnchanged)
{
    // The loop unpacks the members by position, so their order has to match the names in its
    // brackets.
    struct Refused {
        std::string subcommand;
        std::string input;
        std::string message;
    };
    // The first input is HTML but holds only an image and blanks. The last opens 100,000 groups
    // and closes none; it must end in an ordinary refusal, since a crash would show up as -1.
    for (auto const& [subcommand, input, message] :
        { Refused { "html-to-text", "<img src=\"a.png\"><p> \n </p>", "Input does not contain HTML." },
            Refused { "html-to-text", "", "Input does not contain HTML." },
            Refused { "rtf-to-text", "plain \xff text", "Input does not contain RTF." },
            Refused { "rtf-to-text", "{\\rtf1 " + std::string(100'000, '{') + "x",
                "Input does not contain RTF." } }) {
        auto run = runFilter(subcommand, input);
        // The input comes back byte for byte, including the \xff that is not valid UTF-8.
        EXPECT_EQ(run.output, input) << subcommand;
        EXPECT_EQ(run.error, "wordloom-text: " + message + "\n");
        EXPECT_EQ(run.exitCode, 1);
    }
}

} // namespace
