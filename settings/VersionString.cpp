// SPDX-License-Identifier: MIT
#include "settings/VersionString.h"

namespace wordloom {

namespace {

// Version parts are ASCII, set at configure time.
std::u16string partOrDash(std::string_view part)
{
    if (part.empty())
        return u"\u2014";
    return std::u16string(part.begin(), part.end());
}

} // namespace

std::u16string versionString(std::string_view shortVersion, std::string_view buildVersion)
{
    return partOrDash(shortVersion) + u" (" + partOrDash(buildVersion) + u")";
}

} // namespace wordloom
