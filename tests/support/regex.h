// <regex> for the tests that parse with it. gcc 12 at -O1 (with ASan most of
// all) takes the std::function in the states of libstdc++'s regex automaton
// for uninitialized: a false positive in libstdc++'s own code that each
// includer's instantiation would report.
#ifndef TESTS_SUPPORT_REGEX_H_
#define TESTS_SUPPORT_REGEX_H_

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>  // IWYU pragma: export
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TESTS_SUPPORT_REGEX_H_
