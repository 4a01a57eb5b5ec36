// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace wordloom {

namespace {

std::filesystem::path homeFolder()
{
    if (char const* home = std::getenv("HOME"); home && *home)
        return home;
    if (auto const* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace

std::filesystem::path xdgConfigHome()
{
    // The XDG rules say a relative value is invalid and must be ignored.
    if (char const* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
        return configHome;
    return homeFolder() / ".config";
}

} // namespace wordloom
