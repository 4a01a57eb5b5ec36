// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/FilterCommand.h"

namespace CLI {
class App;
}

namespace wordloom::cli {

// smart-case, title-case, uppercase, lowercase, capitalize-words and stats.
void addTransformCommands(CLI::App& app, FilterAction& chosen, CliContext const& context);

} // namespace wordloom::cli
