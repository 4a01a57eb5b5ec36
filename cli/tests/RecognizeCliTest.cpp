// SPDX-License-Identifier: MIT
// wordloom-text recognize as a script meets it: files in, text and an exit status out, and
// no display anywhere.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wordloom {
namespace {

// Runs the built command-line program on pictures and checks its standard output, error text and
// exit status. Most tests go through one helper that builds a shell command, sends both streams to
// temporary files and reads them back; the last test forks and reads a pipe itself, because files
// cannot show when output arrives. A fixture adds a folder per test for pictures made on the spot:
// headers with huge sizes, damaged files and a FIFO. Across the tests, exit status 0 means all was
// read, 1 that some file was not, and 2 that the arguments were refused.
struct Run {
    std::string output;
    std::string error;
    int exitCode { -1 };
};

std::string contents(std::filesystem::path const& path)
{
    // A file that cannot be opened gives an empty string, not an error, so a wrong path shows up
    // only in a later comparison.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string image(char const* name)
{
    return std::string(WORDLOOM_SOURCE_DIR) + "/platform/tesseract/tests/images/" + name;
}

// A shell prefix that runs the command under a limit of its address space.
std::string withMemoryLimit(int megabytes)
{
    // The shell counts in KiB, so 700 becomes 716800. The limit is set inside the shell that
    // std::system starts, and the test process keeps its own.
    return "ulimit -v " + std::to_string(megabytes * 1024) + "; ";
}

// The arguments are pasted into the command unquoted, which lets one string carry several files; a
// path with a space would be split in two. The prefix comes before env, so it can be a complete
// statement ending in a semicolon or a wrapper command.
Run recognize(std::string const& arguments, std::string const& prefix = {})
{
    // The process id keeps test processes running at the same time apart; within one process the
    // calls follow each other and each removes the folder at its end.
    auto folder = std::filesystem::temp_directory_path() / ("recognize-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string command = prefix
        + "env -u DISPLAY -u WAYLAND_DISPLAY " WORDLOOM_BINARY_DIR "/cli/wordloom-text recognize " + arguments
        + " </dev/null >" + (folder / "out").string() + " 2>" + (folder / "err").string();
    int status = std::system(command.c_str());
    // Both files are read here, before the folder is removed. An exit code of -1 means the shell
    // did not exit normally.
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
    // Neither the unreadable files nor the blank picture leaves a gap: the two texts stand one
    // empty line apart, as if nothing lay between them.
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
    // Exit status 2, not the 1 of an unreadable file, shows that the arguments themselves were
    // refused. 1e400 is too large for a double, and nan needs its own case because every ordering
    // comparison with it is false.
    for (auto const* arguments : { "", "--scale 0 x.png", "--scale two x.png", "--scale -1 x.png",
             "--scale nan x.png", "--scale inf x.png", "--scale 1e400 x.png", "--scale -nan x.png" }) {
        auto run = recognize(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
        // With no arguments at all the scale is not at issue, so only the status and the empty
        // output are checked.
        if (*arguments) {
            EXPECT_NE(run.error.find("--scale: must be a positive number"), std::string::npos) << run.error;
            EXPECT_LT(run.error.size(), 300u) << run.error;
        }
    }
}

// GCC defines a macro under AddressSanitizer, while Clang answers through __has_feature; a
// compiler with neither counts as not sanitized.
constexpr bool underAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

class RecognizeFilesTest : public ::testing::Test {
protected:
    // The test's name is added to the process id, so tests of this fixture never share a folder,
    // even in parallel.
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("recognize-files-" + std::to_string(::getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(char const* name, std::string bytes)
    {
        // Short contents are filled with zero bytes up to 128, and longer ones stay whole: a
        // 33-byte header gains 95 zeros.
        bytes.resize(std::max<std::size_t>(bytes.size(), 128), '\0');
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }
};

std::string const lightText
    = "Save changes to report.txt before closing?\nYour changes will be lost if you don't save them.";

// Lowest byte first: 23000 is 0x59d8, so two bytes give d8 59.
std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>(value >> (8 * i) & 0xff);
    return text;
}

// Highest byte first: 23000 in two bytes gives 59 d8.
std::string bigEndian(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>(value >> (8 * i) & 0xff);
    return text;
}

// A picture's header and no more: what its size costs must be known before any decoding.
TEST_F(RecognizeFilesTest, PicturesLargerThanAnyScreenAreRefusedBeforeTheyAreDecoded)
{
    if (underAddressSanitizer)
        GTEST_SKIP() << "the memory limit leaves no room for AddressSanitizer's shadow memory";
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    std::string const png23000 { "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x59\xd8\x00\x00\x59\xd8"
                                 "\x08\x00\x00\x00\x00\x19\xf5\x3d\xf4",
        33 };
    std::string const png3000 { "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x0b\xb8\x00\x00\x0b\xb8"
                                "\x08\x00\x00\x00\x00\x54\x7e\xaa\xa5",
        33 };
    std::string const jpeg = std::string("\xff\xd8\xff\xc0\x00\x0b\x08", 7) + bigEndian(23000, 2)
        + bigEndian(23000, 2) + std::string("\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 14);
    // The negative height is written in two's complement, as ff ff a6 28 from the highest byte
    // down; the refusal must still name it as 23000.
    std::string const bmp = "BM" + littleEndian(154, 4) + littleEndian(0, 4) + littleEndian(54, 4)
        + littleEndian(40, 4) + littleEndian(23000, 4) + littleEndian(static_cast<std::uint32_t>(-23000), 4)
        + littleEndian(1, 2) + littleEndian(24, 2);
    std::string const gif = "GIF89a" + littleEndian(60000, 2) + littleEndian(60000, 2);
    struct Case {
        char const* name;
        std::string bytes;
        char const* scale;
        char const* refusal;
    } const cases[] {
        { "huge.png", png23000, "1", "the picture has more than 100 megapixels (23000 \u00d7 23000)" },
        { "huge.jpg", jpeg, "1", "the picture has more than 100 megapixels (23000 \u00d7 23000)" },
        { "huge.bmp", bmp, "1", "the picture has more than 100 megapixels (23000 \u00d7 23000)" },
        { "huge.gif", gif, "1", "the picture has more than 100 megapixels (60000 \u00d7 60000)" },
        { "huge.pgm", "P5\n23000 23000\n255\n", "1",
            "the picture has more than 100 megapixels (23000 \u00d7 23000)" },
        // Read at two pixels a point, it would be enlarged to 576 megapixels.
        { "small-scale.png", png3000, "0.25",
            "at --scale 0.25 the picture counts as more than 100 megapixels (3000 \u00d7 3000)" },
    };
    for (auto const& c : cases) {
        auto path = write(c.name, c.bytes);
        // Room for the engine, not for the picture.
        auto run = recognize(
            std::string("--scale ") + c.scale + " " + path + " " + image("light.png"), withMemoryLimit(700));
        // The whole error text is compared, so a stray library message or an out-of-memory report
        // would fail too.
        EXPECT_EQ(run.error, "wordloom-text: " + path + ": " + c.refusal + "\n") << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // The scale applies to light.png as well, so its text is compared only where the scale is
        // 1.
        if (std::string(c.scale) == "1") {
            EXPECT_EQ(run.output, lightText) << c.name;
        }
    }
}

// The image libraries' own messages about a damaged file stay out of the user's way.
TEST_F(RecognizeFilesTest, ADamagedPictureGivesOneLineOfOurOwn)
{
    auto light = contents(image("light.png"));
    auto cut = write("cut.png", light.substr(0, light.size() / 2));
    auto jpeg = write("damaged.jpg",
        std::string("\xff\xd8\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00"
                    "\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x12\x34\x12\x34\xff\xd9",
            32));
    auto run = recognize(cut + " " + jpeg + " " + image("light.png"));
    EXPECT_EQ(run.error,
        "wordloom-text: " + cut + ": the image cannot be decoded\n" + "wordloom-text: " + jpeg
            + ": the image cannot be decoded\n");
    EXPECT_EQ(run.output, lightText);
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(RecognizeFilesTest, AFifoOrAFolderIsNamedAndNeverWaitedFor)
{
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    auto fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A hang ends the run rather than the test.
    auto run = recognize(fifo + " " + folder.string() + " " + image("light.png"), "exec timeout 60 ");
    EXPECT_EQ(run.error,
        "wordloom-text: " + fifo + ": not a regular file\n" + "wordloom-text: " + folder.string()
            + ": not a regular file\n");
    EXPECT_EQ(run.output, lightText);
    EXPECT_EQ(run.exitCode, 1);
}

// Texts reach a pipe one by one, so a reader sees the first long before a long list is done.
TEST(RecognizeCliTest, EachTextIsWrittenWhenItsFileIsRead)
{
    constexpr int files = 40;
    std::vector<std::string> arguments { "wordloom-text", "recognize" };
    for (int i = 0; i < files; ++i)
        arguments.push_back(image("light.png"));
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::unsetenv("DISPLAY");
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(WORDLOOM_BINARY_DIR "/cli/wordloom-text", argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The buffer holds far more than the 3758 bytes of the full output, so a short first read
    // cannot come from lack of room.
    std::string first(65536, '\0');
    // Returns as soon as some bytes are there. The parent has closed its own write end, so a child
    // that dies early gives 0 here instead of a hang.
    ssize_t count = ::read(output[0], first.data(), first.size());
    ASSERT_GT(count, 0);
    first.resize(static_cast<std::size_t>(count));
    ::kill(child, SIGTERM);
    ::close(output[0]);
    ::waitpid(child, nullptr, 0);
    // Each of the 40 texts has 92 bytes plus a two-byte separator, except after the last: 94 * 40
    // - 2 = 3758. Reading that many at once would mean the output was held back.
    EXPECT_LT(first.size(), (lightText.size() + 2) * files - 2) << "everything came at the end";
    EXPECT_EQ(first.substr(0, lightText.size()), lightText);
}

} // namespace
} // namespace wordloom
