// Setting a variable of the process's environment, which child processes inherit, the same way
// on POSIX systems and on Windows (MinGW-w64), and the scratch-folder id built on it.
#ifndef CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_
#define CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_

#include <unistd.h>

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

// The id a test names its scratch folder by: this process's, passed down through the
// environment so that a death test's child (on Windows a new run of the test program, which
// ends without tearing down) works in its parent's folder.
inline std::string FolderOwner(bool death_test_child) {
  if (!death_test_child) {
    std::string owner = std::to_string(getpid());
    SetEnvironment("CORVATEL_TEST_OWNER", owner);
    return owner;
  }
  const char* parent = std::getenv("CORVATEL_TEST_OWNER");
  return parent ? parent : "";
}

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_ENVIRONMENT_H_
