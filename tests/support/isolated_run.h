// Runs a piece of a test in a child process with a ceiling on its address space and a bound on
// its running time, so that a crash, a runaway allocation or a hang of the code under test ends
// the child and is reported, instead of ending (or stalling) the whole test binary.
#ifndef CORVATEL_TESTS_SUPPORT_ISOLATED_RUN_H_
#define CORVATEL_TESTS_SUPPORT_ISOLATED_RUN_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvatel::testing {

struct IsolatedResult {
  bool completed = false;  // the body returned; `payload` holds what it returned
  std::string payload;
  std::string failure;  // otherwise: how the child ended ("killed by signal 11 ...")
};

// Forks; the child lowers its address-space limit to `address_space_bytes`, arms an alarm of
// `seconds`, runs `body` and hands its result back through a pipe. An exception escaping the
// body counts as a failure with its message.
// REQUIRES: the calling process runs no other thread.
// On Windows, which has no fork, the body runs in the calling process, without the ceiling or
// the alarm; the tests that are about the ceiling do not run there.
IsolatedResult RunIsolated(const std::function<std::string()>& body,
                           std::size_t address_space_bytes, unsigned seconds);

// A list of byte strings as one payload and back; any bytes, NULs included, survive.
std::string PackFields(const std::vector<std::string>& fields);
std::vector<std::string> UnpackFields(const std::string& packed);

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_ISOLATED_RUN_H_
