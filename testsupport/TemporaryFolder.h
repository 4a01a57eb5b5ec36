// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wordloom::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp() writes the final name over the six X's, so it needs a string of our own that
        // it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "wordloom-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        // A test may have taken rights away. The top folder gets them back first, or it could not
        // be listed; below it, each folder is visited before it is entered, so its rights return
        // in time.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
        for (auto const& entry : std::filesystem::recursive_directory_iterator(m_path, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(TemporaryFolder const&) = delete;
    TemporaryFolder& operator=(TemporaryFolder const&) = delete;

    std::filesystem::path const& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string fileBytes(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFileBytes(std::filesystem::path const& file, std::string const& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace wordloom::testing
