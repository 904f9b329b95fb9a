// Setting a variable of the process's environment, which child processes inherit, the same way
// on POSIX systems and on Windows.
#ifndef CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_
#define CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_

#include <cstdlib>
#include <string>

namespace corvatel::testing {

inline void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_
