#include "tests/support/isolated_run.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace corvatel::testing {

#ifdef _WIN32
// Windows has no fork: the body runs in this process, without the ceiling and the alarm.
IsolatedResult RunIsolated(const std::function<std::string()>& body, std::size_t, unsigned) {
  IsolatedResult result;
  try {
    result.payload = body();
    result.completed = true;
  } catch (const std::exception& e) {
    result.failure = std::string("the body threw: ") + e.what();
  }
  return result;
}
#else
namespace {

// Writes everything or gives up quietly: the parent notices a short payload.
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

IsolatedResult RunIsolated(const std::function<std::string()>& body,
                           std::size_t address_space_bytes, unsigned seconds) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    close(fds[0]);
    // AddressSanitizer reserves terabytes of address space for its shadow memory: under it,
    // only the time limit holds.
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{address_space_bytes, address_space_bytes};
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)address_space_bytes;
#endif
    alarm(seconds);
    // The first byte tells the parent whether the body returned ('R') or threw ('X').
    std::string message;
    try {
      message = "R" + body();
    } catch (const std::exception& e) {
      message = std::string("X") + e.what();
    } catch (...) {
      message = "Xan exception of unknown type";
    }
    WriteAll(fds[1], message);
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string received;
  char chunk[1 << 14];
  for (;;) {
    ssize_t got = read(fds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    received.append(chunk, static_cast<size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  IsolatedResult result;
  if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    result.failure =
        "the child was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) +
        ")" + (signal == SIGALRM ? ", still running after " + std::to_string(seconds) + " s" : "");
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    result.failure = "the child exited with status " + std::to_string(WEXITSTATUS(status));
  } else if (received.empty()) {
    result.failure = "the child ended without a result";
  } else if (received[0] == 'X') {
    result.failure = "the body threw: " + received.substr(1);
  } else {
    result.completed = true;
    result.payload = received.substr(1);
  }
  return result;
}

#endif  // _WIN32

std::string PackFields(const std::vector<std::string>& fields) {
  std::string packed;
  for (const std::string& field : fields) packed += std::to_string(field.size()) + ":" + field;
  return packed;
}

std::vector<std::string> UnpackFields(const std::string& packed) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < packed.size()) {
    size_t colon = packed.find(':', at);
    if (colon == std::string::npos) throw std::runtime_error("a damaged payload");
    size_t size = std::stoul(packed.substr(at, colon - at));
    fields.push_back(packed.substr(colon + 1, size));
    at = colon + 1 + size;
  }
  return fields;
}

}  // namespace corvatel::testing
