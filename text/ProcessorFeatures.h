// SPDX-License-Identifier: MIT
#pragma once

// What the processor offers beyond the build's baseline, asked once, for the scans that pick
// wider blocks where they may (the UTF-8 check, the span and term scans).

namespace wordloom {

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define WORDLOOM_CPU_DISPATCH 1
#endif

inline bool hasSsse3()
{
#if defined(WORDLOOM_CPU_DISPATCH)
    static bool const has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
#else
    return false;
#endif
}

inline bool hasAvx2()
{
#if defined(WORDLOOM_CPU_DISPATCH)
    static bool const has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace wordloom
