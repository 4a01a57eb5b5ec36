// SPDX-License-Identifier: MIT
// The line tools of wordloom-text as a user meets them: a process, bytes in, bytes and an exit
// status out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the built filter as a child process on fixed inputs and compares the exact bytes it writes,
// its message and its exit status. Most tests hand a table of cases to expectRuns, which calls
// runFilter once per row; tests that check only part of a result call runFilter themselves.
// runFilter gives the child files for all three standard streams, so neither side can block on a
// full pipe and no reader threads are needed. The test that shortens the input during a run needs
// that blocking, so it spawns the child with a pipe as standard output.
extern char** environ;

namespace {

// The exit code stays -1 when the child could not be started or was ended by a signal, so such a
// run never matches the 0, 1 or 2 that the tests expect.
struct ProcessRun {
    std::string output;
    std::string error;
    int exitCode { -1 };
};

// Owns a file on disk by its path: the constructor creates it and the destructor removes it. A
// copy would hold the same path and remove the file while the other object still needs it, so
// instances stay where they are declared.
class TemporaryFile {
public:
    TemporaryFile()
    {
        // mkstemp writes the chosen name over the six X's in place, so the string has to be
        // writable and is stored in m_path only after the call.
        std::string name = (std::filesystem::temp_directory_path() / "wordloom-lines-XXXXXX").string();
        int fd = mkstemp(name.data());
        // Only the name is needed from here on: write, read and the child each open the file by
        // path.
        if (fd >= 0)
            ::close(fd);
        m_path = name;
    }
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    std::string const& path() const { return m_path; }

    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // bytes are in the file before a child is started on it.
    void write(std::string const& bytes) const { std::ofstream(m_path, std::ios::binary) << bytes; }
    // Gives an empty string when the file cannot be opened, which looks the same as an empty file.
    std::string read() const
    {
        std::string bytes;
        if (FILE* file = std::fopen(m_path.c_str(), "rb")) {
            char buffer[65536];
            while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file))
                bytes.append(buffer, count);
            std::fclose(file);
        }
        return bytes;
    }

private:
    std::string m_path;
};

// Writes the input to a file, starts the filter with its three streams on temporary files, waits
// for it and then collects what it wrote. Standard input is thus a regular file here and not a
// pipe.
ProcessRun runFilter(std::vector<std::string> const& arguments, std::string const& input)
{
    std::string const program = WORDLOOM_BINARY_DIR "/cli/wordloom-text";
    TemporaryFile in, out, err;
    in.write(input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the files itself, between the spawn and the start of the program. The mode
    // is 0 because the files already exist and nothing is created.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    // posix_spawn takes pointers to non-const characters but does not change the strings. They
    // point into arguments, which outlives the call.
    for (auto const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    ProcessRun run;
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, and 0 means the child was
    // started. On failure the outputs stay empty and the exit code stays -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The wait has to come before the two reads below, as the output files are complete only
        // once the child has ended.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = out.read();
    run.error = err.read();
    return run;
}

// One row of a table: what the filter is given, and the whole of standard output, standard error
// and the status expected back.
struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string error;
    int exitCode;
};

// Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
void expectRuns(std::vector<Case> const& cases)
{
    for (auto const& c : cases) {
        // Brackets keep empty and blank arguments visible in a failure: a join with an empty
        // separator reads [join] [--separator] [].
        std::string command;
        for (auto const& argument : c.arguments)
            command += " [" + argument + "]";
        ProcessRun run = runFilter(c.arguments, c.input);
        EXPECT_EQ(run.output, c.output) << command;
        EXPECT_EQ(run.error, c.error) << command;
        EXPECT_EQ(run.exitCode, c.exitCode) << command;
    }
}

// U+2022 in UTF-8.
std::string const bullet = "\xE2\x80\xA2";

} // namespace

// Some rows pin rules that are easy to break. Sorting ignores case and compares numbers by value,
// so file10 comes after File2. Duplicates are compared with case, yet a composed é equals e with a
// combining accent, and the first one is kept. Numbering counts empty lines without marking them,
// which is why b gets 3.
TEST(LineToolCli, WritesWhatTheMenuCommandWould)
{
    // Whether the last newline survives depends on the tool: sort, number and bullet keep it,
    // while join, matching, containing and remove-duplicates end without one. Split trims its
    // pieces but keeps empty ones, so "a, b,,c" gives four lines. Replace ignores case unless
    // --match-case is given: "aAa" becomes "xxx" without it and "axa" with it.
    expectRuns({
        { { "sort" }, "file10\nFile2\nfile1\n", "file1\nFile2\nfile10\n", "", 0 },
        { { "sort" }, "b\r\na\r\n", "a\r\nb\r\n", "", 0 },
        { { "sort" }, "\xC3\xA9\n\xC3\xA0\n \n", " \n\xC3\xA0\n\xC3\xA9\n", "", 0 }, // no letter in ASCII
        { { "remove-duplicates" }, "a\nA\na\n\n\n \n", "a\nA\n\n \n", "", 0 },
        { { "remove-duplicates" }, "\xC3\xA9\ne\xCC\x81", "\xC3\xA9", "", 0 },
        { { "remove-empty" }, "a\n\n \t\n\r\nb", "a\n\r\nb", "", 0 },
        { { "bullet" }, "a\n  " + bullet + " x\n\n", bullet + " a\n  " + bullet + " x\n\n", "", 0 },
        { { "fix-whitespace" }, "\n\na\t\tb\xC2\xA0\n\n\n\n c \n", "a b\n\n c", "", 0 },
        { { "number", "--style", "decimal-period" }, "a\n\n  b\n", "1. a\n\n3. b\n", "", 0 },
        { { "number", "--style", "zero-padded-period" }, "a\nb", "01. a\n02. b", "", 0 },
        { { "number", "--style", "decimal-parenthesis" }, "a\r\n", "1) a\r\n", "", 0 },
        { { "join", "--separator", ", " }, "a\n\nb\n", "a, b", "", 0 },
        { { "join", "--separator", "" }, "a\nb", "ab", "", 0 },
        { { "join", "--separator", "\t" }, "a\nb", "a\tb", "", 0 },
        { { "split", "--delimiter", "," }, "a, b,,c", "a\nb\n\nc", "", 0 },
        { { "split", "--delimiter", " " }, "a b", "a\nb", "", 0 },
        { { "split", "--delimiter", ", " }, "a, b,c", "a\nb,c", "", 0 },
        { { "matching", "--pattern", "^\\d+" }, "12 a\nb 3\n4\n", "12 a\n4", "", 0 },
        { { "matching", "--pattern", "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}" }, "none here\n", "",
            "", 0 },
        { { "containing", "--query", " hello " }, "Hello\nworld\nsay HELLO\n", "Hello\nsay HELLO", "", 0 },
        { { "containing", "--query", "zzz" }, "a\n", "", "", 0 },
        { { "replace", "--find", "A", "--with", "x" }, "aAa\n", "xxx\n", "", 0 },
        { { "replace", "--find", "A", "--with", "x", "--match-case" }, "aAa\n", "axa\n", "", 0 },
        { { "replace", "--find", " ", "--with", "" }, "a b c", "abc", "", 0 },
    });
}

// The tools that keep lines as the bytes they came in: line ends, blank lines, characters of
// other scripts and patterns that look past the end of a line.
TEST(LineToolCli, KeptLinesAreTheBytesTheyCameIn)
{
    std::string const ideographicSpace = "\xE3\x80\x80", noBreakSpace = "\xC2\xA0";
    // \d has to match all three lines. The last digit lies outside the basic plane, so it takes
    // four bytes in UTF-8 and two units in UTF-16.
    std::string const otherDigits = "\xD9\xA3\n\xEF\xBC\x91\n\xF0\x9D\x9F\x98"; // U+0663, U+FF11, U+1D7D8
    // Lines end at LF alone here, and a CR belongs to the line. "a\rb\rc" is therefore numbered as
    // one line, and a line holding only CR is not empty for remove-empty, while one holding only
    // U+3000 is. Patterns see one line at a time, so b\nc never matches across two. The join
    // result is written as two literals because a hex escape would take the following b as another
    // digit.
    expectRuns({
        { { "remove-empty" }, "a\r\n\r\n \r\n" + ideographicSpace + "\nb\r\n", "a\r\n\r\n \r\nb\r\n", "", 0 },
        { { "remove-empty" }, "a\rb\r\r", "a\rb\r\r", "", 0 },
        { { "remove-empty" }, "\n\na\n \n", "a\n", "", 0 },
        { { "number", "--style", "decimal-period" }, "a\rb\rc", "1. a\rb\rc", "", 0 },
        { { "number", "--style", "decimal-period" },
            "a\n  \n\t\n" + ideographicSpace + "\n" + noBreakSpace + "b" + ideographicSpace + "\n",
            "1. a\n  \n\t\n" + ideographicSpace + "\n5. b\n", "", 0 },
        { { "number", "--style", "zero-padded-period" }, "\xF0\x9F\x98\x80 x \r\n",
            "01. \xF0\x9F\x98\x80 x \r\n", "", 0 },
        { { "join", "--separator", "\xE2\x80\x94" }, "a\r\n \nb",
            "a\r\xE2\x80\x94"
            "b",
            "", 0 },
        { { "join", "--separator", ", " }, " a \n\n" + noBreakSpace + "\n b", " a ,  b", "", 0 },
        { { "matching", "--pattern", "^b$" }, "ab\nb\nb\r\nb \n", "b\nb\r", "", 0 },
        { { "matching", "--pattern", "b\\nc" }, "ab\ncd\n", "", "", 0 },
        { { "matching", "--pattern", "b\\sc" }, "ab\ncd\nb\rc", "b\rc", "", 0 },
        { { "matching", "--pattern", "(?m)^c" }, "ab\rcd\nxc", "ab\rcd", "", 0 },
        { { "matching", "--pattern", "\\d" }, "x\n" + otherDigits + "\n", otherDigits, "", 0 },
        { { "matching", "--pattern", "^$" }, "a\n\nb", "", "", 0 },
        { { "bullet" }, " a \r\n" + noBreakSpace + "\n" + bullet + "b\n" + ideographicSpace + "c",
            bullet + " a \r\n" + noBreakSpace + "\n" + bullet + "b\n" + bullet + " c", "", 0 },
        { { "split", "--delimiter", "\xC3\xA9" }, "a\xC3\xA9 b \xC3\xA9\r\n", "a\nb\n\r\n", "", 0 },
        { { "split", "--delimiter", "\n" }, " a\r\n\nb ", "a\r\n\nb", "", 0 },
        { { "replace", "--find", "\xC3\xA9", "--with", "e", "--match-case" }, "caf\xC3\xA9 \xC3\x89\r\n",
            "cafe \xC3\x89\r\n", "", 0 },
        { { "replace", "--find", "a\nb", "--with", "", "--match-case" }, "xa\nby\n", "xy\n", "", 0 },
        { { "replace", "--find", "\xC3\xA9", "--with", "e" }, "caf\xC3\xA9 \xC3\x89\r\n", "cafe e\r\n", "",
            0 },
        { { "replace", "--find", "A\nB", "--with", "-" }, "xa\nby\n", "x-y\n", "", 0 },
        { { "fix-whitespace" },
            "\xEF\xBB\xBF a\xE2\x80\x8B\t\xE2\x80\x89 b\xE3\x80\x80\r\r\n\r\n\xC2\x85\nc\xE2\x80\xA9",
            "a b\n\nc", "", 0 },
        { { "containing", "--query", "\xC3\x89T\xC3\x89" }, "\xC3\xA9t\xC3\xA9\r\nete\n",
            "\xC3\xA9t\xC3\xA9\r", "", 0 },
    });
    // The first line is valid; the faults are a lead byte without its continuation and an encoded
    // surrogate, U+D800.
    std::string const notUtf8 = "a\n\xC3\n\xED\xA0\x80\n";
    // The first element names its type because the loop deduces the list's element type from it;
    // the bare braces after it cannot supply one.
    for (std::vector<std::string> arguments :
        { std::vector<std::string> { "remove-empty" }, { "number", "--style", "decimal-period" },
            { "join", "--separator", "," }, { "matching", "--pattern", "a" }, { "bullet" },
            { "split", "--delimiter", "," }, { "replace", "--find", "a", "--with", "b", "--match-case" },
            { "fix-whitespace" }, { "replace", "--find", "a", "--with", "b" } }) {
        // Each tool has to treat the three inputs alike: bytes that are not UTF-8, no bytes, and
        // nothing but blank characters, U+3000 included. All come back unchanged with status 1.
        expectRuns({
            { arguments, notUtf8, notUtf8,
                "wordloom-text: the input is not valid UTF-8; it was left unchanged\n", 1 },
            { arguments, "", "", "Clipboard does not contain text.\n", 1 },
            { arguments, " \r\n" + ideographicSpace, " \r\n" + ideographicSpace,
                "Clipboard does not contain text.\n", 1 },
        });
    }
}

// A refusal still writes the input to standard output, so the next program in a pipeline receives
// the text, and status 1 with the message tells of the failure.
TEST(LineToolCli, RefusalsGiveTheInputBackWithTheirMessage)
{
    std::string const blank = " \n\xE3\x80\x80\r\n"; // U+3000 is a space separator
    // A pattern or query of blanks only is refused like an empty one. A delimiter is refused only
    // when it is empty, since a single space is a valid place to split.
    expectRuns({
        { { "split", "--delimiter", "" }, "a,b", "a,b", "Enter a delimiter.\n", 1 },
        { { "matching", "--pattern", " \n" }, "a", "a", "Enter a regex pattern.\n", 1 },
        { { "matching", "--pattern", "[" }, "a", "a", "Invalid regular expression.\n", 1 },
        { { "containing", "--query", "  " }, "a", "a", "Enter text to match.\n", 1 },
        // Blank text is no text, as on the clipboard.
        { { "sort" }, blank, blank, "Clipboard does not contain text.\n", 1 },
        { { "sort" }, "", "", "Clipboard does not contain text.\n", 1 },
        { { "join", "--separator", "," }, "", "", "Clipboard does not contain text.\n", 1 },
        // The entry is checked before the text is read...
        { { "matching", "--pattern", "[" }, blank, blank, "Invalid regular expression.\n", 1 },
        { { "split", "--delimiter", "" }, "", "", "Enter a delimiter.\n", 1 },
        // ...except for the two commands that look at the text before they ask.
        { { "containing", "--query", "" }, blank, blank, "Clipboard does not contain text.\n", 1 },
        { { "replace", "--find", "", "--with", "x" }, "", "", "Clipboard does not contain text.\n", 1 },
    });
}

// With text present, an empty search string changes nothing and counts as success: no message and
// status 0. Blank text is reported first, as the last refusal case above shows.
TEST(LineToolCli, EmptyFindEndsSilently)
{
    expectRuns({ { { "replace", "--find", "", "--with", "x" }, "abc\n", "abc\n", "", 0 } });
}

// The 40 letters can be divided among the nested repeats in 2^39 ways, and each fails at the b.
// The first line does match, so getting the whole input back shows that no partial result is
// written before the pattern is given up.
TEST(LineToolCli, RunawayPatternIsStopped)
{
    std::string const input = "aa\n" + std::string(40, 'a') + "b\n";
    expectRuns({
        { { "matching", "--pattern", "(a+)+$" }, input, input, "Regular expression took too long to match.\n",
            1 },
    });
}

TEST(LineToolCli, LargeTextsAreFilteredAsSmallOnes)
{
    // Megabytes of lines, which are shared out among threads, with the fault on the last line
    // only: the whole text comes back untouched all the same.
    std::string lines;
    std::string digitLines;
    // Every third line, from "item 0" on, carries a number and the others have no digit, so the
    // expected result of \d can be built alongside the input.
    for (int i = 0; lines.size() < (std::size_t { 6 } << 20); ++i) {
        std::string line = i % 3 == 0 ? "item " + std::to_string(i) : "caf\xC3\xA9 note";
        lines += line + "\n";
        // The newline goes between lines and not after the last, as matching writes its result
        // without a final newline.
        if (i % 3 == 0)
            digitLines += (digitLines.empty() ? "" : "\n") + line;
    }
    // None of the ordinary lines ends in an a, so only the added last line makes the pattern run
    // away.
    std::string const runaway = lines + std::string(40, 'a') + "b\n";
    std::string const notUtf8 = lines + "a\xFF\n";
    expectRuns({
        { { "matching", "--pattern", "\\d" }, lines, digitLines, "", 0 },
        { { "matching", "--pattern", "(a+)+$" }, runaway, runaway,
            "Regular expression took too long to match.\n", 1 },
        { { "matching", "--pattern", "\\d" }, notUtf8, notUtf8,
            "wordloom-text: the input is not valid UTF-8; it was left unchanged\n", 1 },
        { { "containing", "--query", "ITEM 9" }, notUtf8, notUtf8,
            "wordloom-text: the input is not valid UTF-8; it was left unchanged\n", 1 },
    });
    // The query is in capitals and the text in small letters, so É has to match é: case is ignored
    // beyond ASCII too.
    ProcessRun run = runFilter({ "containing", "--query", "\xC3\x89 NOTE" }, lines);
    EXPECT_EQ(run.exitCode, 0);
    // Neither the output nor digitLines ends in a newline, so each holds one newline fewer than it
    // has lines. With the four lines item 0, note, note, item 3, the right side is 4 - 1 - 1 = 2
    // and the left side is 1 + 1 = 2.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n') + 1,
        std::count(lines.begin(), lines.end(), '\n') - std::count(digitLines.begin(), digitLines.end(), '\n')
            - 1);
}

// A megabyte at a time: the checks see characters cut by the windows' ends, and faults and
// text far from the start.
TEST(LineToolCli, OnePassToolsCheckTheWholeText)
{
    constexpr std::size_t window = std::size_t { 1 } << 20;
    std::string const notUtf8Message = "wordloom-text: the input is not valid UTF-8; it was left unchanged\n";
    std::string const noText = "Clipboard does not contain text.\n";
    std::string const ideographicSpace = "\xE3\x80\x80";
    // Each round adds six bytes, so the first megabyte ends four bytes into a round, after two of
    // the three bytes of U+3000.
    std::string blankLines;
    while (blankLines.size() < 3 * window)
        blankLines += " \n" + ideographicSpace + "\n";
    // The first byte of é is the last of the first megabyte and its second byte opens the next, so
    // a check by windows has to carry the unfinished character over.
    std::string const straddling
        = std::string(window - 1, 'x') + "\xC3\xA9\n" + std::string(window, 'y') + "\n";
    // The same cut, but a newline follows instead of the second byte, so the carried character
    // turns out to be invalid.
    std::string const cut = std::string(window - 1, 'x') + "\xC3\n";
    // The bad byte comes after more than four megabytes of valid text.
    std::string const lateFault = straddling + straddling + "\xFF\n";
    // The only text is the z after three megabytes of blank lines, so a search for text must not
    // stop early.
    std::string const blankThenText = blankLines + "z\n";
    for (std::vector<std::string> arguments : { std::vector<std::string> { "remove-empty" },
             { "number", "--style", "decimal-period" }, { "join", "--separator", "," } }) {
        expectRuns({
            { arguments, lateFault, lateFault, notUtf8Message, 1 },
            { arguments, cut, cut, notUtf8Message, 1 },
            { arguments, blankLines, blankLines, noText, 1 },
        });
    }
    // Blank lines are counted though they get no number, so z is numbered one past them: 1,048,576
    // blank lines make it 1048577.
    std::size_t const blankCount
        = static_cast<std::size_t>(std::count(blankLines.begin(), blankLines.end(), '\n'));
    // In the join row, window + 1 bytes are the window - 1 letters x and the two bytes of é, which
    // is the first line without its newline.
    expectRuns({
        { { "remove-empty" }, straddling, straddling, "", 0 },
        { { "remove-empty" }, blankThenText, "z\n", "", 0 },
        { { "join", "--separator", "," }, straddling,
            straddling.substr(0, window + 1) + "," + std::string(window, 'y'), "", 0 },
        { { "number", "--style", "decimal-period" }, blankThenText,
            blankLines + std::to_string(blankCount + 1) + ". z\n", "", 0 },
    });
}

// A file given as standard input that another program cuts short while the filter works
// through it: no crash, the output stops and says so.
TEST(LineToolCli, AFileCutShortWhileReadIsReported)
{
    std::string lines;
    // The multiplication scatters the numbers so that sort has real work, and every fifth line is
    // empty for the tools that drop such lines. The factor is a long because the product leaves
    // the range of a 32-bit int after about 271,000 lines, and the loop makes over a million.
    for (int i = 0; lines.size() < (std::size_t { 24 } << 20); ++i)
        lines += (i % 5 == 0 ? "\n" : "Line " + std::to_string(i * 7919L % 100003) + " of text\n");
    std::string const message
        = "wordloom-text: the input file was cut short by another program while it was read; the output is "
          "incomplete\n";
    struct Run {
        std::vector<std::string> arguments;
        std::string input;
    };
    // The last run ends in a byte that is not UTF-8, so what it writes is the input being given
    // back. That copy has to notice the shortened file as well, and report the cut rather than the
    // encoding.
    for (Run const& run :
        { Run { { "remove-empty" }, lines }, Run { { "number", "--style", "decimal-period" }, lines },
            Run { { "join", "--separator", "," }, lines }, Run { { "sort" }, lines },
            Run { { "remove-empty" }, lines + "\xFF" } }) {
        // Standard error goes to a file, so the pipe is the only stream the test has to drain
        // while the filter runs.
        TemporaryFile in, err;
        in.write(run.input);
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        std::string const program = WORDLOOM_BINARY_DIR "/cli/wordloom-text";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.path().c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The child must not hold the reading end of its own output pipe; only the test reads from
        // it.
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
        std::vector<char*> argv { const_cast<char*>(program.c_str()) };
        for (auto const& argument : run.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // Once output has come, the filter has the file mapped and waits on the full pipe with
        // most of the text still to read.
        char buffer[65536];
        std::size_t received = 0;
        // Blocks until the first output arrives, which is the signal that the file may be cut.
        ssize_t count = ::read(output[0], buffer, sizeof buffer);
        ASSERT_GT(count, 0) << run.arguments[0];
        received += static_cast<std::size_t>(count);
        // Touching a mapped page that lies wholly past the new end of the file raises SIGBUS, so
        // the filter has to survive that to report the cut.
        ASSERT_EQ(::truncate(in.path().c_str(), 4096), 0);
        // Drains the pipe before waiting, since a filter blocked on a full pipe would never exit.
        // The loop ends because the test closed its own copy of the writing end after the spawn.
        while ((count = ::read(output[0], buffer, sizeof buffer)) > 0)
            received += static_cast<std::size_t>(count);
        ::close(output[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // WTERMSIG is evaluated only when the assertion fails, which is when the child was ended
        // by a signal.
        ASSERT_TRUE(WIFEXITED(status)) << run.arguments[0] << " ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.arguments[0];
        EXPECT_EQ(err.read(), message) << run.arguments[0];
        // A complete numbered text would be longer than the input, and a complete copy exactly as
        // long, so a smaller count shows that the output stopped.
        EXPECT_LT(received, run.input.size()) << run.arguments[0];
    }
}

TEST(LineToolCli, InvalidUtf8IsGivenBackByteForByte)
{
    // The second input has no letter in ASCII, which sends sort down another road.
    for (std::string const input : { "b\na\xFF\xFE\n", " \n\xFF\n" }) {
        // Sorting would swap the lines of the first input and replacing would change its a, so
        // equal bytes show that nothing was transformed.
        for (std::vector<std::string> arguments : { std::vector<std::string> { "sort" }, { "fix-whitespace" },
                 { "containing", "--query", "a" }, { "replace", "--find", "a", "--with", "b" } }) {
            ProcessRun run = runFilter(arguments, input);
            EXPECT_EQ(run.output, input) << arguments[0];
            EXPECT_EQ(run.exitCode, 1) << arguments[0];
            // One newline means the message is a single line.
            EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << arguments[0];
            EXPECT_NE(run.error.find("UTF-8"), std::string::npos) << arguments[0];
        }
    }
}

// A usage error has status 2 and writes nothing to standard output, unlike a refusal, which has
// status 1 and gives the input back.
TEST(LineToolCli, MissingOrUnknownOptionsAreUsageErrors)
{
    for (std::vector<std::string> arguments :
        { std::vector<std::string> { "number" }, { "number", "--style", "roman" }, { "join" }, { "split" },
            { "matching" }, { "containing" }, { "replace", "--find", "a" } }) {
        ProcessRun run = runFilter(arguments, "a\n");
        EXPECT_EQ(run.exitCode, 2) << arguments.size() << " " << arguments[0];
        EXPECT_EQ(run.output, "") << arguments[0];
    }
}

TEST(LineToolCli, ArgumentsThatAreNotUtf8AreUsageErrors)
{
    // The bytes are a lone lead byte, a byte that never occurs in UTF-8, a character cut short and
    // an encoded surrogate. One is passed in the --delimiter= form, so both ways of giving a value
    // are checked.
    for (std::vector<std::string> arguments :
        { std::vector<std::string> { "replace", "--find", "a", "--with", "th\xe9" },
            { "join", "--separator", "\xff" }, { "split", "--delimiter=\xff" },
            { "containing", "--query", "caf\xc3" }, { "matching", "--pattern", "\xed\xa0\x80" } }) {
        ProcessRun run = runFilter(arguments, "a\n");
        EXPECT_EQ(run.exitCode, 2) << arguments[0];
        EXPECT_EQ(run.output, "") << arguments[0];
        EXPECT_NE(run.error.find("not valid UTF-8"), std::string::npos) << arguments[0] << ": " << run.error;
    }
}
