// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LoginItems.h"

#include <filesystem>
#include <string>

namespace wordloom {

// The login item as an XDG autostart entry, which every freedesktop session starts at login.
class XdgAutostartLoginItems final : public LoginItems {
public:
    // $XDG_CONFIG_HOME/autostart/org.wordloom.Wordloom.desktop
    static std::filesystem::path standardEntryLocation();

    XdgAutostartLoginItems(std::filesystem::path entryFile, std::filesystem::path executable);

    bool registerApplication() override;
    bool unregisterApplication() override;

    // The entry's text; the Exec line quotes the executable so any path survives.
    std::string entryText() const;

private:
    std::filesystem::path m_entryFile;
    std::filesystem::path m_executable;
};

// What the autostart entry runs: the plain program name when the first program of that name
// on `searchPath` (a PATH value) is this very file, as for an installed copy; otherwise its
// absolute path, as for a build folder, so the entry never starts another copy.
std::filesystem::path autostartCommand(std::filesystem::path const& executable, std::string_view searchPath);

// One argument of an Exec key, quoted and escaped as the desktop entry rules ask.
std::string desktopExecArgument(std::string_view argument);

} // namespace wordloom
