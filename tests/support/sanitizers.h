// SPDX-License-Identifier: MIT
// Whether this test binary is built with AddressSanitizer or ThreadSanitizer, for the few
// tests that a sanitizer's runtime cannot follow (fork, resident-memory figures). GCC defines
// __SANITIZE_*__; Clang answers __has_feature.
#pragma once

namespace zemtest {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// Either of the two.
constexpr bool kSanitizer = kAddressSanitizer || kThreadSanitizer;

}  // namespace zemtest
