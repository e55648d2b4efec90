// Clang's thread-safety attributes, named as Chromium names them. Other
// compilers see nothing; clang checks them with -Wthread-safety (the
// thread-safety preset).
#ifndef PLATFORM_COMMON_THREAD_ANNOTATIONS_H_
#define PLATFORM_COMMON_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define VELTO_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
// Expands to nothing, so annotated declarations still compile where the attributes are unknown.
#define VELTO_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) VELTO_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY VELTO_THREAD_ATTRIBUTE(scoped_lockable)
// Covers the variable itself; PT_GUARDED_BY covers what a pointer points to, leaving the pointer
// unguarded.
#define GUARDED_BY(x) VELTO_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) VELTO_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) VELTO_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
// The opposite of REQUIRES: the caller must not hold the lock. It suits methods that take the
// mutex themselves, as TaskLoop's public ones do.
#define EXCLUDES(...) VELTO_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) VELTO_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VELTO_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) \
  VELTO_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) VELTO_THREAD_ATTRIBUTE(assert_capability(x))
#define RETURN_CAPABILITY(x) VELTO_THREAD_ATTRIBUTE(lock_returned(x))
// Turns the analysis off for one function body; callers are still checked against its other
// annotations.
#define NO_THREAD_SAFETY_ANALYSIS \
  VELTO_THREAD_ATTRIBUTE(no_thread_safety_analysis)

#endif  // PLATFORM_COMMON_THREAD_ANNOTATIONS_H_
