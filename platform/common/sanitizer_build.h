// Whether this is a sanitizer build: the one place that tells. gcc 12 says
// so by the __SANITIZE_*__ macros only; clang 14 defines none of them and
// answers __has_feature instead.
#ifndef PLATFORM_COMMON_SANITIZER_BUILD_H_
#define PLATFORM_COMMON_SANITIZER_BUILD_H_

#if defined(__SANITIZE_ADDRESS__)
#define VELTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
// A separate #if: gcc 12 would read __has_feature(...) beside defined()
// as a syntax error.
#if __has_feature(address_sanitizer)
#define VELTO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VELTO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTO_THREAD_SANITIZER 1
#endif
#endif

#if defined(VELTO_ADDRESS_SANITIZER) || defined(VELTO_THREAD_SANITIZER)
#define VELTO_SANITIZER_BUILD 1
#endif

namespace velto {

// For code that chooses in C++ rather than in the preprocessor.
#if defined(VELTO_SANITIZER_BUILD)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace velto

#endif  // PLATFORM_COMMON_SANITIZER_BUILD_H_
