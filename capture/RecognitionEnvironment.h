// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// Recognition runs on one thread of its own; the engine's OpenMP threads would only fight it
// (a full-screen recognition took twice as long with them). OpenMP reads its limit once, as
// it is loaded, before main() runs, so setting it from main() is too late: a process started
// without it starts itself again with OMP_THREAD_LIMIT=1. Call first thing in main(); returns
// when the limit is in force or the restart failed (then recognition still works, slower).
void restartWithSingleThreadedRecognition(char** argv);

} // namespace wordloom
