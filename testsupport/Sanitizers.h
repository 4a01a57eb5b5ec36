// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom::testing {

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

// Address and thread sanitizers map terabytes of shadow memory at start-up, so a program of
// this build cannot even start under a small address-space limit.
inline constexpr char const* addressSpaceLimitUnderSanitizer
    = "a sanitizer's shadow memory does not fit under an address-space limit";

} // namespace wordloom::testing
