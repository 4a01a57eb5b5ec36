// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

namespace CLI {
class App;
}

namespace wordloom::cli {

// sort, remove-duplicates, remove-empty, bullet, fix-whitespace, number, join, split,
// matching, containing and replace: each writes what its menu command would put on the
// clipboard, or gives the input back with the command's message and exit status 1.
void addLineToolCommands(CLI::App& app, FilterAction& chosen);

} // namespace wordloom::cli
