// SPDX-License-Identifier: MIT
#include "widgets/FreedMemory.h"

#include <malloc.h>

namespace wordloom {

void releaseFreedMemory()
{
    malloc_trim(0);
}

// Every thread that worked on a large text kept an arena of its own, and freed blocks there
// stay resident between the small ones still in use even once trimmed: after 20 Title Case
// runs on a 5 MB clipboard (shell/bench/memory.sh), 128 MB with the seven arenas the tray
// made, 92 MB with two, which keep the main thread's small allocations apart from the workers'
// large ones.
void limitAllocatorArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

} // namespace wordloom
