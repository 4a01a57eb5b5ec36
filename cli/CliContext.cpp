// SPDX-License-Identifier: MIT
#include "cli/CliContext.h"

#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

namespace wordloom::cli {

std::vector<std::u16string> CliContext::protectedTerms() const
{
    return ProtectedTermsStore(m_userDefaults).terms();
}

TextProtectionOptions CliContext::protectionOptions() const
{
    // Without login items: reading the settings here must never touch the login item.
    return AppSettings(m_userDefaults, nullptr).protectionOptions();
}

} // namespace wordloom::cli
