// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom::testing {

// Address and thread sanitizers bring allocators and shadow memory of their own: tests that
// measure memory or limit address space cannot tell anything under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool builtWithSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool builtWithSanitizer = true;
#else
inline constexpr bool builtWithSanitizer = false;
#endif
#else
inline constexpr bool builtWithSanitizer = false;
#endif

} // namespace wordloom::testing
