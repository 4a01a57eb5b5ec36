// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom::testing {

// Address and thread sanitizers bring allocators and shadow memory of their own, and slow
// plain computation many times over: tests that measure memory, limit address space or
// compute a slow reference on a large input cannot do so under them.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool builtWithThreadSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool builtWithThreadSanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool builtWithThreadSanitizer = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool builtWithSanitizer = __has_feature(address_sanitizer) || builtWithThreadSanitizer;
#else
inline constexpr bool builtWithSanitizer = builtWithThreadSanitizer;
#endif

} // namespace wordloom::testing
