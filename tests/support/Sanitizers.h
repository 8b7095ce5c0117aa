#pragma once

// HARNESS_UNDER_ASAN is defined when the program is built with
// AddressSanitizer: g++ says so with __SANITIZE_ADDRESS__, clang++ through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HARNESS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARNESS_UNDER_ASAN 1
#endif
#endif
