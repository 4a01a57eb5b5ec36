// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"
#include "platform/UserDefaults.h"

#include <string>
#include <vector>

namespace wordloom::cli {

// What a subcommand may need of the user's own settings. The defaults are the application's
// own file, read afresh at every run, so a change made in the application counts at once.
// The filter only reads: nothing here ever writes the defaults.
class CliContext {
public:
    explicit CliContext(UserDefaults& userDefaults)
        : m_userDefaults(userDefaults)
    {
    }

    UserDefaults& userDefaults() const { return m_userDefaults; }

    // The list the application's protected terms editor shows.
    std::vector<std::u16string> protectedTerms() const;
    // The protections chosen in the application's Settings.
    TextProtectionOptions protectionOptions() const;

private:
    UserDefaults& m_userDefaults;
};

} // namespace wordloom::cli
