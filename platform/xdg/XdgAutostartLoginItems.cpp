// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgAutostartLoginItems.h"

#include "platform/xdg/XdgDirectories.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordloom {

namespace {

// Makes the program start at login by writing a desktop entry, and stops that by deleting it; the
// entry file is the only record of the choice kept here. Registering quotes the executable for the
// Exec line and puts the text in place through a temporary file and a rename, so a reader never
// sees half an entry.
constexpr char const* entryName = "org.wordloom.Wordloom.desktop";

bool writeFileAtomically(std::filesystem::path const& file, std::string const& text)
{
    // The temporary sits beside the target because a rename is atomic only within one file system.
    // mkostemp fills in the X characters, so pattern then holds the real name.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp creates the file for its owner alone, so the mode is widened. A short write counts
    // as failure, and the data is synced before the rename can expose it.
    bool written = ::fchmod(fd, 0644) == 0
        && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // Closing comes first in the expression so that it happens even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(pattern.c_str(), file.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string desktopExecArgument(std::string_view argument)
{
    // Quoting comes first, then the string escapes of the file format, then field codes.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    // Runs over the quoted text, so the backslashes added above are doubled too: a$b becomes
    // "a\$b" and then "a\\$b". A percent sign is doubled to keep it from being read as a field
    // code.
    for (char c : quoted) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '%')
            escaped += "%%";
        else
            escaped += c;
    }
    return escaped;
}

std::filesystem::path autostartCommand(std::filesystem::path const& executable, std::string_view searchPath)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(executable, error);
    if (error)
        absolute = executable;
    auto name = absolute.filename();
    while (!searchPath.empty()) {
        auto colon = searchPath.find(':');
        std::filesystem::path folder(searchPath.substr(0, colon));
        // Advances before the checks below, so that their continue cannot meet the same entry
        // again.
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        // An empty entry means the working folder, which says nothing about where we are.
        if (folder.empty() || !folder.is_absolute())
            continue;
        auto candidate = folder / name;
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        // The first match is what a bare name would run. If that is another file, as when
        // /usr/local/bin comes before our /usr/bin, or the comparison fails, the full path is
        // kept.
        return std::filesystem::equivalent(candidate, absolute, error) ? name : absolute;
    }
    return absolute;
}

std::filesystem::path XdgAutostartLoginItems::standardEntryLocation()
{
    return xdgConfigHome() / "autostart" / entryName;
}

XdgAutostartLoginItems::XdgAutostartLoginItems(
    std::filesystem::path entryFile, std::filesystem::path executable)
    : m_entryFile(std::move(entryFile))
    , m_executable(std::move(executable))
{
}

std::string XdgAutostartLoginItems::entryText() const
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Wordloom\n"
           "Comment=Reformat text from the system tray\n"
           "Exec="
        + desktopExecArgument(m_executable.string())
        + "\n"
          "Icon=org.wordloom.Wordloom\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

bool XdgAutostartLoginItems::registerApplication()
{
    std::error_code error;
    std::filesystem::create_directories(m_entryFile.parent_path(), error);
    if (error)
        return false;
    return writeFileAtomically(m_entryFile, entryText());
}

bool XdgAutostartLoginItems::unregisterApplication()
{
    // An entry that is already gone counts as success, so unregistering twice is harmless.
    return ::unlink(m_entryFile.c_str()) == 0 || errno == ENOENT;
}

} // namespace wordloom
