// SPDX-License-Identifier: MIT
#include "platform/xdg/JsonFileUserDefaults.h"

#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wordloom {
namespace {

using testing::fileBytes;
using testing::writeFileBytes;

// Follows symbolic links and keeps the permission, set-id and sticky bits while dropping the file
// type, so the result compares directly with octal modes such as 0700. The struct starts zeroed,
// so a path that cannot be read gives 0 and fails those comparisons.
mode_t modeOf(std::filesystem::path const& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Matches on the full file name plus ".tmp-", so for defaults.json a sibling such as
// unrelated.json is not counted. The parent folder must exist, because the directory iterator
// throws otherwise.
std::vector<std::string> temporariesBeside(std::filesystem::path const& file)
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(file.parent_path())) {
        auto name = entry.path().filename().string();
        if (name.starts_with(file.filename().string() + ".tmp-"))
            names.push_back(name);
    }
    return names;
}

// Runs the body in a child process and gives its exit status, so limits and identities set
// there do not reach the test process.
template<typename Body> int inChildProcess(Body body)
{
    pid_t child = ::fork();
    // _exit ends the child without running exit handlers or returning into the test runner, which
    // would otherwise go on with the remaining tests a second time.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A death by signal is folded into the same int as shells do it: SIGALRM, 14 on Linux, gives
    // 142. Bodies therefore return small codes below 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// GoogleTest builds a new fixture object for each test, so every test works in its own temporary
// folder. The members are initialised in declaration order and each path is built from an earlier
// one, so they must not be reordered.
class JsonFileUserDefaultsTest : public ::testing::Test {
protected:
    testing::TemporaryFolder home;
    std::filesystem::path folder = home.path() / "config" / "wordloom";
    std::filesystem::path file = folder / "defaults.json";
    // The name the store moves an unreadable file to; when it is taken, the tests expect .bad.1,
    // .bad.2 and so on.
    std::filesystem::path keptAside = folder / "defaults.json.bad";
};

TEST_F(JsonFileUserDefaultsTest, MissingFileIsAnEmptyStoreAndCreatesNothing)
{
    JsonFileUserDefaults store(file);
    EXPECT_FALSE(store.objectForKey("launchAtLogin").has_value());
    // Checks the outermost folder rather than just the file, so that creating an empty folder
    // during a read also fails the test.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "config"));
}

TEST_F(JsonFileUserDefaultsTest, EveryKindComesBackInAnotherProcessAsWritten)
{
    // The data entry gives its length, 14 characters of JSON plus a NUL and 0xff, because a string
    // built from the bare literal would stop at the NUL. Those two bytes also prove that data is
    // not stored as plain text. The empty string, list and data must come back as present values,
    // not as absent ones.
    std::vector<std::pair<std::string, DefaultsValue>> values {
        { "flag", true },
        { "off", false },
        { "whole", 3.0 },
        { "fraction", -0.25 },
        { "text", std::string("Grüße \"quoted\" \\ end") },
        { "empty text", std::string() },
        { "terms", std::vector<std::string> { "LLC", "App Store", "" } },
        { "no terms", std::vector<std::string> {} },
        { "data", DefaultsData { std::string("{\"keyCode\":17}\0\xff", 16) } },
        { "no data", DefaultsData {} },
    };
    {
        JsonFileUserDefaults writer(file);
        for (auto const& [key, value] : values)
            ASSERT_TRUE(writer.setObject(value, key)) << key;
        // The writing store must give the same answers as one that loads the file, so values are
        // compared here before the round trip.
        for (auto const& [key, value] : values)
            EXPECT_EQ(writer.objectForKey(key), value) << key;
    }
    // A second store opened after the first is gone has to get the values from the file.
    JsonFileUserDefaults reader(file);
    for (auto const& [key, value] : values)
        EXPECT_EQ(reader.objectForKey(key), value) << key;
}

TEST_F(JsonFileUserDefaultsTest, KindsStayApartInTheFile)
{
    JsonFileUserDefaults store(file);
    store.setObject(true, "b");
    store.setObject(1.0, "n");
    store.setObject(std::string("1"), "s");
    store.setObject(std::vector<std::string> { "x" }, "a");
    store.setObject(DefaultsData { "\x01\x02" }, "d");

    // Comparing parsed documents leaves layout and key order free. The JSON library compares
    // numbers by value, so 1 matches a stored 1.0, and the bytes 01 02 become "AQI=" in base64.
    auto document = nlohmann::json::parse(fileBytes(file));
    EXPECT_EQ(document,
        nlohmann::json::parse(R"({"b": true, "n": 1, "s": "1", "a": ["x"], "d": {"$data": "AQI="}})"));
    // The typed getters do not convert between kinds: the string "1" is not data, data is not a
    // list, and the number 1 reads as false.
    EXPECT_FALSE(store.dataForKey("s").has_value());
    EXPECT_FALSE(store.stringArrayForKey("d").has_value());
    EXPECT_FALSE(store.boolForKey("n"));
    EXPECT_TRUE(store.boolForKey("b"));
}

TEST_F(JsonFileUserDefaultsTest, AHandWrittenFileIsReadByKind)
{
    writeFileBytes(file, R"({
        "smartCase.preserveURLs": false,
        "launchAtLogin": 1,
        "protectedTerms": ["Acme", "Wordloom"],
        "shortcut.palette": {"$data": "eyJrZXlDb2RlIjoxN30="}
    })");
    JsonFileUserDefaults store(file);
    EXPECT_EQ(store.objectForKey("smartCase.preserveURLs"), DefaultsValue(false));
    // A 1 typed by hand stays a number and does not turn into true.
    EXPECT_EQ(store.objectForKey("launchAtLogin"), DefaultsValue(1.0));
    EXPECT_EQ(store.stringArrayForKey("protectedTerms"), (std::vector<std::string> { "Acme", "Wordloom" }));
    EXPECT_EQ(store.dataForKey("shortcut.palette"), DefaultsData { R"({"keyCode":17})" });
}

TEST_F(JsonFileUserDefaultsTest, ValuesOfNoKnownShapeReadAsAbsentAndSurviveWrites)
{
    // Each entry comes close to a known shape and misses it: a list with a non-string, an object
    // without "$data", a "$data" that does not decode, and a "$data" with a second member beside
    // it.
    std::string const odd = R"({"null": null, "mixed": ["a", 1], "nested": {"a": 1},
        "badData": {"$data": "not base64"}, "dataAndMore": {"$data": "AQI=", "x": 1}})";
    writeFileBytes(file, odd);
    JsonFileUserDefaults store(file);
    for (char const* key : { "null", "mixed", "nested", "badData", "dataAndMore" })
        EXPECT_FALSE(store.objectForKey(key).has_value()) << key;

    // Writing an unrelated key rewrites the whole document, so values the store cannot interpret
    // have to be carried over as they were.
    ASSERT_TRUE(store.setBool(true, "other"));
    auto expected = nlohmann::json::parse(odd);
    expected["other"] = true;
    EXPECT_EQ(nlohmann::json::parse(fileBytes(file)), expected);
}

TEST_F(JsonFileUserDefaultsTest, FileAndFolderArePrivateWhateverTheUmask)
{
    // With the mask cleared, nothing but the modes the store itself asks for can keep the group
    // and others out. The mask belongs to the whole process, so it is put back before the first
    // ASSERT, which could leave the test early.
    mode_t previous = ::umask(0);
    JsonFileUserDefaults store(file);
    bool written = store.setBool(true, "launchAtLogin");
    ::umask(previous);

    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(folder), 0700u);
    // The store creates both missing levels, and the outer one must be as private as the inner.
    EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
}

struct UnreadableFile {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    char const* name;
    std::string bytes;
};

// A settings file whose "future" key holds arrays nested `depth` deep around `innermost`.
std::string nestedFile(int depth, std::string const& innermost = {})
{
    auto const width = static_cast<std::size_t>(depth);
    // nestedFile(2, "0") gives {"launchAtLogin": true, "future": [[0]]}. The readable flag comes
    // first, so a reader that kept what it had parsed before giving up would be noticed.
    return R"({"launchAtLogin": true, "future": )" + std::string(width, '[') + innermost
        + std::string(width, ']') + "}";
}

class UnreadableFileTest : public JsonFileUserDefaultsTest,
                           public ::testing::WithParamInterface<UnreadableFile> { };

// Runs once for each entry of the list below. Reading has to leave the bytes alone; the first
// write moves them to the kept-aside name and starts a new document.
TEST_P(UnreadableFileTest, ReadsAsEmptyAndIsKeptAsideByTheFirstWrite)
{
    auto const& bytes = GetParam().bytes;
    writeFileBytes(file, bytes);
    JsonFileUserDefaults store(file);
    EXPECT_FALSE(store.objectForKey("launchAtLogin").has_value());
    EXPECT_EQ(fileBytes(file), bytes) << "reading must not touch the file";

    ASSERT_TRUE(store.setBool(true, "launchAtLogin"));
    EXPECT_EQ(fileBytes(keptAside), bytes);
    // The new file holds just the key written, with nothing salvaged from the old one. The nested
    // braces build an object, because the inner list is a pair that starts with a string.
    EXPECT_EQ(nlohmann::json::parse(fileBytes(file)), nlohmann::json({ { "launchAtLogin", true } }));

    // By now the file is the store's own valid output, so a second write must replace it without
    // disturbing the copy kept aside.
    ASSERT_TRUE(store.setBool(false, "launchAtLogin"));
    EXPECT_EQ(fileBytes(keptAside), bytes) << "only an unreadable file is kept aside";
}

// Several entries contain launchAtLogin as true, so accepting a valid beginning would fail the
// first check. Valid JSON whose top level is not an object counts as unreadable too, and so does a
// file of zero bytes.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest,
    ::testing::Values(UnreadableFile { "truncated", R"({"launchAtLogin": tr)" },
        UnreadableFile { "notJson", "launchAtLogin = true\n" }, UnreadableFile { "array", R"([true])" },
        UnreadableFile { "string", R"("launchAtLogin")" },
        UnreadableFile { "notUtf8", "{\"protectedTerms\": [\"Caf\xe9\"]}" },
        UnreadableFile { "trailingGarbage", R"({"launchAtLogin": true} x)" },
        UnreadableFile { "zeroBytes", "" },
        // Written back indented, the first grew to 800 MB; the second overflowed the stack.
        UnreadableFile { "nestedTwentyThousandDeep", nestedFile(20000) },
        UnreadableFile { "nestedTwoHundredThousandDeep", nestedFile(200000) }),
    [](auto const& instance) { return std::string(instance.param.name); });

// Joins copies with commas and no trailing one, which JSON forbids: repeated("0", 3) gives
// "0,0,0", and a count of zero gives an empty string.
std::string repeated(std::string const& element, std::size_t count)
{
    std::string list;
    list.reserve((element.size() + 1) * count);
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + element;
    return list;
}

// A file that was small enough to read must come back small enough to read, however its
// values would be laid out.
TEST_F(JsonFileUserDefaultsTest, AWriteNeverMakesTheFileLargerThanAReadableOne)
{
    // 8 MiB, or 8,388,608 bytes, the size that the files written here are measured against.
    constexpr std::uintmax_t readableSize = 8u << 20;
    // Deep enough that indenting every element takes 60 times the space.
    auto const deepList = nestedFile(60, repeated("0", 1'000'000));
    writeFileBytes(file, deepList);
    {
        // The scope ends this store before the file is measured and replaced below. Reading the
        // flag first shows that the deep file was accepted, so the write really extends it instead
        // of starting afresh.
        JsonFileUserDefaults store(file);
        ASSERT_TRUE(store.boolForKey("launchAtLogin"));
        ASSERT_TRUE(store.setBool(true, "other"));
    }
    EXPECT_LE(std::filesystem::file_size(file), readableSize);
    auto expected = nlohmann::json::parse(deepList);
    expected["other"] = true;
    EXPECT_EQ(nlohmann::json::parse(fileBytes(file)), expected);
    EXPECT_TRUE(JsonFileUserDefaults(file).boolForKey("other"));

    // Numbers written the short way come back nearly four times as long.
    auto const shortNumbers = R"({"launchAtLogin": true, "future": [)" + repeated("1e15", 1'600'000) + "]}";
    // Each "1e15" with its comma takes 5 bytes, so 1,600,000 of them come to about 8,000,000, just
    // under the limit. Without this check the refusal below could come from an input that was
    // already too large.
    ASSERT_LT(shortNumbers.size(), readableSize);
    writeFileBytes(file, shortNumbers);
    JsonFileUserDefaults store(file, nullptr);
    // A refused write still reads back from this store, while the file keeps its old bytes, so the
    // existing settings remain loadable at the next start.
    EXPECT_FALSE(store.setBool(true, "other")) << "written past what the next start reads";
    EXPECT_TRUE(store.boolForKey("other"));
    EXPECT_EQ(fileBytes(file), shortNumbers);
}

TEST_F(JsonFileUserDefaultsTest, WritesOfTwoStoresOnOneFileMerge)
{
    JsonFileUserDefaults application(file);
    // Both stores are opened before either writes, so the second one starts out knowing nothing of
    // the first one's key. Its write has to take in what the file holds by then, or
    // fromApplication would be lost.
    JsonFileUserDefaults other(file);
    ASSERT_TRUE(application.setBool(true, "fromApplication"));
    ASSERT_TRUE(other.setBool(true, "fromOther"));

    JsonFileUserDefaults reader(file);
    EXPECT_TRUE(reader.boolForKey("fromApplication"));
    EXPECT_TRUE(reader.boolForKey("fromOther"));
}

TEST_F(JsonFileUserDefaultsTest, ConcurrentWritersInSeveralProcessesLoseNoKey)
{
    constexpr int writers = 4;
    constexpr int keysEach = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        pid_t child = ::fork();
        if (child == 0) {
            // The store is opened after the fork, so the children share no store state and meet
            // only in the file.
            JsonFileUserDefaults store(file);
            for (int key = 0; key < keysEach; ++key) {
                // The key names differ between writers and rounds, so no write replaces another.
                // Failure is reported by exit status, since an assertion failing in the child
                // would not reach the parent's results.
                if (!store.setBool(true, "writer" + std::to_string(writer) + ".key" + std::to_string(key)))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // Waiting starts once all children are running, which lets their writes overlap.
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto document = nlohmann::json::parse(fileBytes(file));
    // 4 writers with 40 keys each must leave 160 keys; a write based on a stale copy of the file
    // would leave fewer.
    EXPECT_EQ(document.size(), static_cast<std::size_t>(writers * keysEach));
}

TEST_F(JsonFileUserDefaultsTest, AValueTheFileCannotHoldIsRefused)
{
    JsonFileUserDefaults store(file);
    ASSERT_TRUE(store.setObject(1.5, "number"));
    // JSON has no infinity, and a lone 0xff is not valid UTF-8. Unlike a write that fails on disk,
    // a refused value does not replace the one in memory, so 1.5 is still read from this store and
    // from a new one.
    EXPECT_FALSE(store.setObject(std::numeric_limits<double>::infinity(), "number"));
    EXPECT_FALSE(store.setObject(std::string("\xff"), "number"));
    EXPECT_EQ(store.objectForKey("number"), DefaultsValue(1.5));
    EXPECT_EQ(JsonFileUserDefaults(file).objectForKey("number"), DefaultsValue(1.5));
}

TEST_F(JsonFileUserDefaultsTest, AFailedWriteStillReadsBackKeepsTheOldFileAndIsRetried)
{
    JsonFileUserDefaults(file).setObject(std::string("old"), "key");
    auto before = fileBytes(file);
    // Root ignores permissions, so the writer runs as nobody in a folder it may only read.
    constexpr uid_t nobody = 65534;
    bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ::chmod(home.path().c_str(), 0711);
        ::chmod(folder.parent_path().c_str(), 0711);
        // Nobody has to own the folder, so that the 0500 mode set below binds it as owner and the
        // child may later change that mode back. The folders above get 0711, which lets it pass
        // through without listing them.
        ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    ::chmod(folder.c_str(), 0500);

    // Each step returns its own code, so the status seen by the parent tells which expectation
    // failed.
    int status = inChildProcess([&] {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (asRoot && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            return 10;
        int logged = 0;
        JsonFileUserDefaults store(file, [&](std::string const&) { ++logged; });
        // Both writes have to report failure. The second runs only if the first returned false,
        // which leaves two pending keys for the later steps.
        if (store.setObject(std::string("new"), "key") || store.setBool(true, "other"))
            return 11; // reported as failed
        if (store.objectForKey("key") != DefaultsValue(std::string("new")) || !store.boolForKey("other"))
            return 12; // what was written is what this process reads
        if (logged != 1)
            return 13; // logged once, not at every write
        if (fileBytes(file) != before)
            return 14;
        // Once the folder can be written again, the next write takes the earlier ones along.
        ::chmod(folder.c_str(), 0700);
        if (!store.setBool(true, "third"))
            return 15;
        // A new store reads the file itself, so finding "key" and "other" there proves that the
        // write of "third" also saved the two that had failed.
        JsonFileUserDefaults reader(file);
        if (reader.objectForKey("key") != DefaultsValue(std::string("new")) || !reader.boolForKey("other")
            || !reader.boolForKey("third"))
            return 16;
        return logged == 1 ? 0 : 17;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(JsonFileUserDefaultsTest, AFullDiskLeavesTheOldFileAndNoTemporary)
{
    JsonFileUserDefaults(file).setObject(std::string("old"), "key");
    auto before = fileBytes(file);

    int status = inChildProcess([&] {
        // A file size limit fails the write the way a full disk does.
        rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ kills a process that exceeds the limit. Ignored, it makes the write
        // return an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        JsonFileUserDefaults store(file, nullptr);
        // Far above the 4096-byte limit, so the new file cannot be completed.
        std::string const large(100000, 'x');
        if (store.setObject(large, "key"))
            return 1;
        // The failed value must still be what this store returns, although the file keeps the old
        // one.
        return store.objectForKey("key") == DefaultsValue(large) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(temporariesBeside(file).empty());
}

TEST_F(JsonFileUserDefaultsTest, ASecondUnreadableFileKeepsTheFirstOneKeptAside)
{
    std::vector<std::string> const unreadable { "{first", "{second", "{third" };
    // Each round puts another broken file in place and writes through a new store. An earlier
    // kept-aside file is never overwritten; the later ones get .1 and .2 appended.
    for (auto const& bytes : unreadable) {
        writeFileBytes(file, bytes);
        ASSERT_TRUE(JsonFileUserDefaults(file).setBool(true, "key"));
    }
    EXPECT_EQ(fileBytes(keptAside), "{first");
    EXPECT_EQ(fileBytes(folder / "defaults.json.bad.1"), "{second");
    EXPECT_EQ(fileBytes(folder / "defaults.json.bad.2"), "{third");
}

// What may stand where the file should be: only a regular file of a sane size is read, nothing
// blocks, and the first write puts the thing aside rather than writing through it.
TEST_F(JsonFileUserDefaultsTest, AnythingButARegularFileReadsAsUnreadable)
{
    // The fixture only names this folder, and neither mkfifo nor create_symlink makes missing
    // parents.
    std::filesystem::create_directories(folder);
    auto const large = home.path() / "large.json";
    // Valid JSON that holds "key", so a store that read it in spite of its size would return a
    // value and fail the child. Its 9 MiB of x plus 9 bytes before and 2 after give the size
    // checked at the end, which shows that nothing was written through the link.
    writeFileBytes(large, "{\"key\": \"" + std::string(9 << 20, 'x') + "\"}");
    struct Impostor {
        char const* name;
        std::function<void()> make;
        // The type expected under the kept-aside name: the link, fifo or folder itself, not what a
        // link points to.
        std::filesystem::file_type type;
    };
    for (auto const& impostor : {
             Impostor { "fifo", [&] { ::mkfifo(file.c_str(), 0600); }, std::filesystem::file_type::fifo },
             Impostor { "link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); },
                 std::filesystem::file_type::symlink },
             Impostor { "link to a large file", [&] { std::filesystem::create_symlink(large, file); },
                 std::filesystem::file_type::symlink },
             Impostor { "folder", [&] { std::filesystem::create_directory(file); },
                 std::filesystem::file_type::directory },
         }) {
        std::filesystem::remove(keptAside);
        impostor.make();
        // The alarm belongs to the child, so a store that hangs ends with status 142 instead of
        // stopping the whole test run.
        int status = inChildProcess([&] {
            ::alarm(10); // a blocking open or an endless read ends the child
            JsonFileUserDefaults store(file);
            if (store.objectForKey("key"))
                return 1;
            return store.setBool(true, "key") ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << impostor.name;
        // symlink_status does not follow links, so a link that was moved aside shows as a link.
        EXPECT_EQ(std::filesystem::symlink_status(keptAside).type(), impostor.type) << impostor.name;
        // With exceptions turned off, a broken file parses to a discarded value, which fails the
        // comparison and names the case instead of aborting the loop.
        EXPECT_EQ(nlohmann::json::parse(fileBytes(file), nullptr, false), nlohmann::json({ { "key", true } }))
            << impostor.name;
        std::filesystem::remove(file);
        // Frees the name for the next round. For a link this removes the link and leaves its
        // target in place.
        std::filesystem::remove_all(keptAside);
    }
    EXPECT_EQ(std::filesystem::file_size(large), (9u << 20) + 11) << "written through a link";
}

TEST_F(JsonFileUserDefaultsTest, TemporariesOfKilledWritersAreClearedByTheNextWrite)
{
    // Stands for a writer that died halfway. The name has the prefix that temporariesBeside looks
    // for, while unrelated.json lacks it and must survive.
    writeFileBytes(folder / "defaults.json.tmp-AbCdEf", "{\"half");
    writeFileBytes(folder / "unrelated.json", "{}");
    ASSERT_TRUE(JsonFileUserDefaults(file).setBool(true, "key"));
    EXPECT_TRUE(temporariesBeside(file).empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "unrelated.json"));
}

// The content of version n of the file's one value; a reader can tell from the value alone
// whether it is whole.
std::string payload(long version)
{
    // Version 8 is "8:" followed by 23000 times 'i'. Consecutive versions differ in both length
    // and letter, so a cut or mixed value matches none of them.
    return std::to_string(version) + ":"
        + std::string(20000 + version % 7 * 3000, static_cast<char>('a' + version % 26));
}

// Rebuilds the payload from the number before the colon and compares the whole value: "8:" with
// 22999 letters gives nullopt. Text before the colon that is not a number makes stol throw.
std::optional<long> versionOf(std::string const& value)
{
    auto colon = value.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    long version = std::stol(value.substr(0, colon));
    return payload(version) == value ? std::optional(version) : std::nullopt;
}

TEST_F(JsonFileUserDefaultsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    auto const started = std::chrono::steady_clock::now();
    ASSERT_TRUE(JsonFileUserDefaults(file).setObject(payload(0), "payload"));
    // Kills land before, during and after a whole write, however slow this build or machine.
    auto const oneWrite
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    // The fixed seed repeats the same random sequence on every run, though where the kills land
    // still depends on timing.
    std::mt19937 random(20261218);
    // In microseconds: three times the measured first write, but at least 4000.
    int longestDelay = std::max(4000, 3 * static_cast<int>(oneWrite.count()));
    long lastSeen = 0;
    int roundsThatWrote = 0;

    for (int round = 0; round < 300; ++round) {
        // Starts above the last version found in the file, so any write that finishes raises the
        // number.
        long first = lastSeen + 1;
        pid_t child = ::fork();
        if (child == 0) {
            JsonFileUserDefaults writer(file);
            // The loop has no end of its own; the parent's SIGKILL is what stops the child.
            for (long version = first;; ++version)
                writer.setObject(payload(version), "payload");
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, longestDelay)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        auto document = nlohmann::json::parse(fileBytes(file), nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << "round " << round;
        ASSERT_TRUE(document.is_object() && document.size() == 1 && document["payload"].is_string());
        auto version = versionOf(document["payload"].get<std::string>());
        ASSERT_TRUE(version.has_value()) << "round " << round << ": a torn value";
        // Equal is allowed, because the kill may come before the child finishes a write. A lower
        // number would mean that a replaced file had returned.
        ASSERT_GE(*version, lastSeen) << "round " << round << ": an older file came back";
        // Adds 1 for a round in which at least one write completed. The final check needs this
        // count, since without such a round the test would have proved nothing.
        roundsThatWrote += *version > lastSeen;
        // On a machine that got busier since the first write no kill may come late enough to let a
        // write finish: until one has, later rounds wait longer.
        if (roundsThatWrote == 0)
            longestDelay = std::min(longestDelay * 3 / 2, 200000);
        lastSeen = *version;
    }
    EXPECT_GT(roundsThatWrote, 0);
    // The last writer killed may leave its temporary behind, but leftovers of earlier rounds must
    // not pile up.
    EXPECT_LE(temporariesBeside(file).size(), 1u);
}

TEST(JsonFileUserDefaultsLocationTest, FollowsXdgConfigHome)
{
    struct Case {
        char const* configHome;
        char const* expected;
    };
    // The values are copied because setenv may invalidate what getenv returned.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    char const* savedConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfigHome = savedConfig ? savedConfig : "";
    ::setenv("HOME", "/home/ada", 1);
    // An empty or relative XDG_CONFIG_HOME is treated as unset, as the XDG base directory rules
    // require, and falls back to .config under HOME.
    for (auto const& c : { Case { "/tmp/cfg", "/tmp/cfg/wordloom/defaults.json" },
             Case { nullptr, "/home/ada/.config/wordloom/defaults.json" },
             Case { "", "/home/ada/.config/wordloom/defaults.json" },
             Case { "relative/cfg", "/home/ada/.config/wordloom/defaults.json" } }) {
        if (c.configHome)
            ::setenv("XDG_CONFIG_HOME", c.configHome, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(JsonFileUserDefaults::standardLocation(), c.expected)
            << (c.configHome ? c.configHome : "unset");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    // The old pointer is only tested for null here, which tells an unset variable from an empty
    // one; the text comes from the copy.
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace wordloom
