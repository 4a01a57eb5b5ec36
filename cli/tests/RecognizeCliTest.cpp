// SPDX-License-Identifier: MIT
// wordloom-text recognize as a script meets it: files in, text and an exit status out, and
// no display anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace wordloom {
namespace {

// As returned by recognize; -1 stands for a command that did not exit normally.
struct Run {
    std::string output;
    std::string error;
    int exitCode { -1 };
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contents(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string image(char const* name)
{
    return std::string(WORDLOOM_SOURCE_DIR) + "/platform/tesseract/tests/images/" + name;
}

// The arguments are pasted into a shell command without quotes, so the shell splits "--scale 2
// x.png" into three words. Paths passed in must therefore be free of spaces and shell characters.
Run recognize(std::string const& arguments)
{
    // The process id keeps test processes that run side by side apart. Calls within one process
    // reuse the name, which works because each call removes the folder before it returns.
    auto folder = std::filesystem::temp_directory_path() / ("recognize-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Both display variables are unset, so the tool cannot reach a display even when the tests run
    // on a desktop.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " WORDLOOM_BINARY_DIR
                          "/cli/wordloom-text recognize "
        + arguments + " </dev/null >" + (folder / "out").string() + " 2>" + (folder / "err").string();
    int status = std::system(command.c_str());
    // Both files are read here, before the folder is removed.
    Run run { contents(folder / "out"), contents(folder / "err"),
        WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
    std::filesystem::remove_all(folder);
    return run;
}

TEST(RecognizeCliTest, PrintsTheTextACaptureWouldCopy)
{
    auto light = recognize(image("light.png"));
    EXPECT_EQ(light.output,
        "Save changes to report.txt before closing?\nYour changes will be lost if you don't save them.");
    EXPECT_EQ(light.error, "");
    EXPECT_EQ(light.exitCode, 0);

    auto dark = recognize("--scale 2 " + image("dark-2x.png"));
    EXPECT_EQ(dark.output, "Open the link: https://example.com/a?b=1\nThen press Continue.");
    EXPECT_EQ(dark.exitCode, 0);

    // A picture without text is a success with empty output, not an error.
    auto blank = recognize(image("blank.png"));
    EXPECT_EQ(blank.output, "");
    EXPECT_EQ(blank.error, "");
    EXPECT_EQ(blank.exitCode, 0);
}

TEST(RecognizeCliTest, UnreadableFilesAreNamedAndTheOthersStillRead)
{
    // Two of the five files cannot be read and one is blank. The texts of the other two are
    // separated by one empty line, and the blank picture adds no separator of its own. One
    // unreadable file is enough for status 1.
    auto run = recognize(image("not-an-image.png") + " " + image("light.png") + " /nonexistent/shot.png "
        + image("blank.png") + " " + image("light.png"));
    EXPECT_EQ(run.output,
        "Save changes to report.txt before closing?\nYour changes will be lost if you don't save them.\n\n"
        "Save changes to report.txt before closing?\nYour changes will be lost if you don't save them.");
    EXPECT_NE(run.error.find("not-an-image.png: not an image file"), std::string::npos) << run.error;
    EXPECT_NE(run.error.find("/nonexistent/shot.png: No such file or directory"), std::string::npos)
        << run.error;
    EXPECT_EQ(run.exitCode, 1);
}

TEST(RecognizeCliTest, RefusesBadArgumentsAsUsageErrors)
{
    // The empty string stands for a call without any file. The others name a file that need not
    // exist: status 2 instead of 1 shows that the scale is what was refused.
    for (auto const* arguments : { "", "--scale 0 x.png", "--scale two x.png", "--scale -1 x.png" }) {
        auto run = recognize(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
    }
}

} // namespace
} // namespace wordloom
