// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace wordloom {

// $XDG_CONFIG_HOME when it is set to an absolute path, otherwise ~/.config.
std::filesystem::path xdgConfigHome();

} // namespace wordloom
