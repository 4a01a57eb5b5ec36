// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace wordloom {

// "1.2 (45)"; an empty part, one the build was not given, shows as an em dash: "1.2 (—)".
std::u16string versionString(std::string_view shortVersion, std::string_view buildVersion);

} // namespace wordloom
