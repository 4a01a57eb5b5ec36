// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace wordloom::cli {

// What one run of the filter produces: the bytes for standard output, a message for standard
// error (empty for none) and the exit status.
struct FilterResult {
    std::string output;
    std::string error;
    int exitCode { 0 };
};

// A subcommand's work over all of standard input, as raw bytes.
using FilterAction = std::function<FilterResult(std::string const& input)>;

inline constexpr int exitInvalidInput = 1;
inline constexpr int exitUsage = 2;

} // namespace wordloom::cli
