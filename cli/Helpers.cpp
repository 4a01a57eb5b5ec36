// SPDX-License-Identifier: MIT
#include "cli/Helpers.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace wordloom::cli {

std::string helperPath(char const* name)
{
    std::error_code error;
    // The kernel's link names the running binary, so neither the working directory nor PATH
    // matters; with the error code, a failed read does not throw.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    std::filesystem::path folder = self.parent_path();
    // Tried in order: for a binary in /usr/bin, /usr/bin/<name>, then
    // /usr/libexec/wordloom/<name>.
    for (auto const& candidate : { folder / name, folder.parent_path() / "libexec" / "wordloom" / name }) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

} // namespace wordloom::cli
