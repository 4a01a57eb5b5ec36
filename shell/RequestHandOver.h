// SPDX-License-Identifier: MIT
#pragma once

#include "shell/CommandLine.h"

namespace wordloom {

// A start with a request (`--action`, `--service`) is a short command, not the tray program:
// it hands the request to the running Wordloom, starting one as a process of its own when none
// runs, waits for the answer and returns it as the exit status, with the reason on standard
// error when the request could not be carried out. Needs no display of its own.
int handRequestToRunningWordloom(StartRequest const& request);

// Whether this process is the tray program a request's command started in the background; it
// then steps aside quietly when another Wordloom got there first. Asked once, at start: the
// mark is taken out of the environment, so that programs started from the tray do not inherit it.
bool takeStartedForARequest();

} // namespace wordloom
