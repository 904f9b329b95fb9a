#include "launch/corvatel_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace corvatel {
namespace {

constexpr int kMaxChildren = 256;
volatile sig_atomic_t children[kMaxChildren];
volatile sig_atomic_t child_count = 0;
volatile sig_atomic_t interrupted = 0;

void Forward(int signal_number) {
  interrupted = 1;
  for (int i = 0; i < child_count; ++i)
    if (children[i] > 0) kill(children[i], signal_number);
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

void ForwardSignalsToCorvatel() {
  struct sigaction action {};
  action.sa_handler = Forward;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

pid_t StartCorvatel(const std::filesystem::path& program, const std::vector<std::string>& args,
                    int out_fd, int err_fd) {
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("cannot start corvatel: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    std::cerr << "corvatel-run: cannot run " << program << ": " << std::strerror(errno) << "\n";
    _exit(127);
  }
  if (child_count < kMaxChildren) {
    children[child_count] = pid;
    child_count = child_count + 1;
  }
  return pid;
}

int WaitForCorvatel(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  for (int i = 0; i < child_count; ++i)
    if (children[i] == pid) children[i] = 0;
  return ExitStatus(status);
}

}  // namespace corvatel
