// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <sched.h>
#include <thread>

namespace wordloom {

// The cores this process may run on, which may be fewer than the machine has: the big-text
// paths size their threads by it.
inline std::size_t usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<std::size_t>(std::max(CPU_COUNT(&cores), 1));
    return std::max(std::thread::hardware_concurrency(), 1U);
}

} // namespace wordloom
