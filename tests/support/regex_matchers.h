// Regular-expression matchers that behave alike on every platform. GoogleTest's own
// (MatchesRegex, ContainsRegex) use POSIX regular expressions where the system has them and a
// "simple" syntax without character classes elsewhere (Windows); these use std::regex, in its
// ECMAScript syntax.
#ifndef CORVATEL_TESTS_SUPPORT_REGEX_MATCHERS_H_
#define CORVATEL_TESTS_SUPPORT_REGEX_MATCHERS_H_

#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace corvatel::testing {

// The whole text matches `pattern`.
MATCHER_P(MatchesPattern, pattern, "matches /" + std::string(pattern) + "/") {
  return std::regex_match(std::string(arg), std::regex(pattern));
}

// Some part of the text matches `pattern`.
MATCHER_P(ContainsPattern, pattern, "contains a match of /" + std::string(pattern) + "/") {
  return std::regex_search(std::string(arg), std::regex(pattern));
}

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_REGEX_MATCHERS_H_
