// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

#include <optional>

namespace CLI {
class App;
}

namespace wordloom::cli {

// Help, version and the one-subcommand rule every filter run shares.
void configureFilterApp(CLI::App& app);

// Nothing when a subcommand was chosen; otherwise the exit status after help, the version or
// a usage message has been written.
std::optional<int> parseFilterArguments(CLI::App& app, int argc, char** argv);

// Reads all of standard input as bytes, runs the action and writes its output, then its
// message. A reader that went away ends the run quietly. An input that cannot be read to its
// end, or too little memory for the work, writes back what was read with a message and exit
// status 1; an output that cannot be written ends the run with a message and exit status 1.
int runFilter(FilterAction const& action);

} // namespace wordloom::cli
