// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace wordloom::cli {

// A text made while it is written: called once, with a sink for its pieces in order, none
// ending between the halves of a surrogate pair. A sink returning false wants no more.
using StreamedText = std::function<void(std::function<bool(std::u16string_view piece)> const& sink)>;
// The same for output made as UTF-8 bytes.
using StreamedBytes = std::function<void(std::function<bool(std::string_view piece)> const& sink)>;

// What one run of the filter produces: the bytes for standard output (whole or made while
// they are written), or a text encoded as UTF-8 while it is written (nothing: the input goes back unchanged),
// a message for standard error (empty for none) and the exit status.
struct FilterResult {
    std::optional<std::variant<std::string, std::u16string, StreamedText, StreamedBytes>> output;
    std::string error;
    int exitCode { 0 };

    // Refusals and declined requests give the input back: a caller replacing a selection with
    // the output never loses text.
    static FilterResult inputBack(std::string error = {}, int exitCode = 0)
    {
        return { std::nullopt, std::move(error), exitCode };
    }
};

// A subcommand's work over all of standard input, as raw bytes.
using FilterAction = std::function<FilterResult(std::string_view input)>;

// A subcommand that does not filter standard input here (it works on files, or hands the
// whole run to a helper): the whole run, giving the exit status.
using FileCommand = std::function<int()>;

inline constexpr int exitInvalidInput = 1;
inline constexpr int exitUsage = 2;

} // namespace wordloom::cli
