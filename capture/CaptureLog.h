// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace wordloom {

// The capture path's one log: fixed texts at error level, without arguments.
using CaptureLog = std::function<void(char const* fixedText)>;

// Writes to the system log under the application's id, category "ScreenCapture".
void logToSystemLog(char const* fixedText);

} // namespace wordloom
