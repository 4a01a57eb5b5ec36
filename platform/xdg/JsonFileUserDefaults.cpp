// SPDX-License-Identifier: MIT
#include "platform/xdg/JsonFileUserDefaults.h"

#include "BuildInfo.h"
#include "platform/xdg/Base64.h"
#include "platform/xdg/XdgDirectories.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace wordloom {

using nlohmann::json;

namespace {

constexpr std::string_view dataMember = "$data";
constexpr std::string_view temporaryPrefix = ".tmp-";

// Closes on every path out; the descriptors here never outlive one call.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor const&) = delete;
    FileDescriptor& operator=(FileDescriptor const&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    bool close()
    {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

enum class FileState { missing, readable, unreadable };

struct LoadedFile {
    FileState state { FileState::missing };
    json document = json::object();
};

// Settings, terms and the capture history together stay far below this; a larger file is
// not ours, and reading it would cost memory for nothing.
constexpr std::size_t largestDefaultsFile = std::size_t { 8 } << 20;

// Only a regular file is read. Opening does not block, so a FIFO or a device put in the file's
// place cannot hold the program up, and it then reads as unreadable.
std::optional<std::string> readWholeFile(std::filesystem::path const& path, bool& missing)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    missing = !fd.valid() && errno == ENOENT;
    if (!fd.valid())
        return std::nullopt;
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<std::size_t>(info.st_size) > largestDefaultsFile)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return bytes;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(count) > largestDefaultsFile)
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// Our own values nest three deep. The bound keeps a hostile value small once parsed, and keeps
// the writer, which recurses once per level, far from the end of the stack.
constexpr int deepestNesting = 64;

LoadedFile loadFile(std::filesystem::path const& path)
{
    bool missing = false;
    auto bytes = readWholeFile(path, missing);
    if (missing)
        return {};
    if (!bytes)
        return { FileState::unreadable };
    bool tooDeep = false;
    // Containers past the bound are discarded as they are met, so the depth costs nothing.
    auto boundDepth = [&tooDeep](int depth, json::parse_event_t event, json&) {
        bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= deepestNesting)
            tooDeep = true;
        return !tooDeep;
    };
    // The parser rejects truncated text, trailing garbage and strings that are not UTF-8.
    json document = json::parse(*bytes, boundDepth, false);
    if (tooDeep || document.is_discarded() || !document.is_object())
        return { FileState::unreadable };
    return { FileState::readable, std::move(document) };
}

std::optional<DefaultsValue> decodeData(json const& object)
{
    if (object.size() != 1 || !object.contains(dataMember))
        return std::nullopt;
    auto const& text = object.at(dataMember);
    if (!text.is_string())
        return std::nullopt;
    auto bytes = base64::decode(text.get_ref<std::string const&>());
    if (!bytes)
        return std::nullopt;
    return DefaultsData { std::move(*bytes) };
}

std::optional<DefaultsValue> decodeStringArray(json const& array)
{
    std::vector<std::string> strings;
    strings.reserve(array.size());
    for (auto const& element : array) {
        if (!element.is_string())
            return std::nullopt;
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

// Values of any other shape are kept in the file untouched but read as absent.
std::optional<DefaultsValue> decodeValue(json const& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_array())
        return decodeStringArray(value);
    if (value.is_object())
        return decodeData(value);
    return std::nullopt;
}

std::optional<json> encodeValue(DefaultsValue const& value)
{
    struct Encoder {
        std::optional<json> operator()(bool flag) const { return json(flag); }
        std::optional<json> operator()(double number) const
        {
            if (!std::isfinite(number))
                return std::nullopt;
            // Whole numbers are written without a fraction, as a person editing the file would.
            if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
                return json(static_cast<std::int64_t>(number));
            return json(number);
        }
        std::optional<json> operator()(std::string const& text) const { return json(text); }
        std::optional<json> operator()(std::vector<std::string> const& strings) const
        {
            return json(strings);
        }
        std::optional<json> operator()(DefaultsData const& data) const
        {
            return json { { std::string(dataMember), base64::encode(data.bytes) } };
        }
    };
    return std::visit(Encoder {}, value);
}

// Collects what the writer produces and fails it once there is more than the file may hold.
class BoundedText final : public std::streambuf {
public:
    explicit BoundedText(std::size_t limit)
        : m_limit(limit)
    {
    }
    std::string take() { return std::move(m_text); }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(char const* text, std::streamsize count) override
    {
        auto length = static_cast<std::size_t>(count);
        if (length > m_limit - m_text.size())
            return 0;
        m_text.append(text, length);
        return count;
    }

private:
    std::size_t m_limit;
    std::string m_text;
};

// The text of a document, or nothing when it exceeds `limit`: stops as soon as it does.
std::optional<std::string> boundedDump(json const& document, int indent, std::size_t limit)
{
    BoundedText text(limit);
    std::ostream stream(&text);
    stream.exceptions(std::ios::badbit);
    try {
        if (indent > 0)
            stream.width(indent);
        stream << document << '\n';
    } catch (std::ios::failure const&) {
        return std::nullopt;
    }
    return text.take();
}

// Indented for a person who opens the file, but never larger than a file we would read back:
// compact when the indentation would take it past that (deep values grow with the square of
// their depth), and nothing when even that is too large, or a string is not UTF-8.
std::optional<std::string> serialise(json const& document)
{
    try {
        if (auto indented = boundedDump(document, 2, largestDefaultsFile))
            return indented;
        return boundedDump(document, 0, largestDefaultsFile);
    } catch (json::exception const&) {
        return std::nullopt;
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool makeFolder(std::filesystem::path const& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return ::chmod(folder.c_str(), 0700) == 0; // the umask may have taken bits away
    return errno == EEXIST;
}

// Creates every missing folder on the way, private to the user as the XDG rules ask.
bool ensureFolder(std::filesystem::path const& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !ensureFolder(folder.parent_path()))
        return false;
    return makeFolder(folder);
}

// Temporary files of writers that were killed before their rename.
void removeAbandonedTemporaries(std::filesystem::path const& file)
{
    std::string prefix = file.filename().string() + std::string(temporaryPrefix);
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            std::filesystem::remove(entry.path(), error);
    }
}

bool writeTemporary(std::filesystem::path const& file, std::string const& bytes, std::string& temporaryName)
{
    std::string pattern = file.string() + std::string(temporaryPrefix) + "XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    temporaryName = pattern;
    bool written = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written) {
        ::unlink(temporaryName.c_str());
        return false;
    }
    return true;
}

// An earlier file kept aside is never replaced: a second one is numbered.
bool keepAside(std::filesystem::path const& file)
{
    auto aside = file;
    aside += ".bad";
    for (int number = 1; number < 1000; ++number) {
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // File systems without RENAME_NOREPLACE: look first; the folder's lock keeps our own
        // writers apart.
        if (errno == EINVAL) {
            struct stat info { };
            if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT)
                return ::rename(file.c_str(), aside.c_str()) == 0;
        } else if (errno != EEXIST) {
            return false;
        }
        aside = file;
        aside += ".bad." + std::to_string(number);
    }
    return false;
}

// Holds the folder's lock for one write, so two processes never interleave their merges.
class FolderLock {
public:
    explicit FolderLock(std::filesystem::path const& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (m_fd.valid() && ::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) { }
    }
    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

private:
    FileDescriptor m_fd;
};

} // namespace

struct JsonFileUserDefaults::Document {
    json values = json::object();
    // Values written in this process that the file does not hold yet: the next write adds them.
    json unsaved = json::object();
    bool failureLogged { false };
};

std::filesystem::path JsonFileUserDefaults::standardLocation()
{
    return xdgConfigHome() / "wordloom" / "defaults.json";
}

void JsonFileUserDefaults::logToSystemLog(std::string const& message)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog(buildinfo::applicationId, LOG_PID, LOG_USER); });
    ::syslog(LOG_ERR, "Settings: %s", message.c_str());
}

JsonFileUserDefaults::JsonFileUserDefaults(std::filesystem::path file, WriteFailureLog log)
    : m_file(std::move(file))
    , m_document(std::make_unique<Document>())
    , m_log(std::move(log))
{
    auto loaded = loadFile(m_file);
    if (loaded.state == FileState::readable)
        m_document->values = std::move(loaded.document);
}

JsonFileUserDefaults::~JsonFileUserDefaults() = default;

std::optional<DefaultsValue> JsonFileUserDefaults::objectForKey(std::string_view key) const
{
    auto it = m_document->values.find(key);
    if (it == m_document->values.end())
        return std::nullopt;
    return decodeValue(*it);
}

bool JsonFileUserDefaults::setObject(DefaultsValue value, std::string_view key)
{
    auto encoded = encodeValue(value);
    // A value the file could never hold would make every later write fail too.
    if (!encoded || !serialise(*encoded))
        return false;
    m_document->values[std::string(key)] = *encoded;
    m_document->unsaved[std::string(key)] = std::move(*encoded);
    if (int error = writeFile()) {
        if (!m_document->failureLogged && m_log)
            m_log("cannot write " + m_file.string() + ": " + std::strerror(error)
                + "; changes are kept and written with the next change");
        m_document->failureLogged = true;
        return false;
    }
    m_document->unsaved = json::object();
    m_document->failureLogged = false;
    return true;
}

int JsonFileUserDefaults::writeFile()
{
    auto folder = m_file.parent_path();
    if (!ensureFolder(folder))
        return errno ? errno : EIO;
    FolderLock lock(folder);
    if (!lock.valid())
        return errno;

    auto onDisk = loadFile(m_file);
    json values = onDisk.state == FileState::readable ? std::move(onDisk.document) : m_document->values;
    for (auto const& [key, value] : m_document->unsaved.items())
        values[key] = value;
    // Every string was checked as it came in, so only the size can fail here.
    auto bytes = serialise(values);
    if (!bytes)
        return EFBIG;

    removeAbandonedTemporaries(m_file);
    std::string temporary;
    if (!writeTemporary(m_file, *bytes, temporary))
        return errno ? errno : EIO;
    // Whatever could not be read is kept for the user rather than silently replaced.
    if (onDisk.state == FileState::unreadable && !keepAside(m_file)) {
        int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), m_file.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    ::fsync(lock.fd());
    m_document->values = std::move(values);
    return 0;
}

} // namespace wordloom
