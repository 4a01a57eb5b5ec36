// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// Hands the pages of freed large buffers back to the system, so that one large operation
// does not leave the program's footprint at its peak.
void releaseFreedMemory();

// Before any thread starts: the worker threads share one allocator arena instead of each
// keeping one of its own.
void limitAllocatorArenas();

} // namespace wordloom
