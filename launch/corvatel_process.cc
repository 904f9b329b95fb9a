#include "launch/corvatel_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
                    int out_fd, int err_fd, pid_t office_group) {
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // posix_spawn rather than fork: the launcher has threads, after whose fork the child may
  // only call what is async-signal-safe, and an exec that fails is reported here, where the
  // launcher can say so.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  // The child learns whose worker it is, to end with it (LauncherGone in corvatel's main).
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "CORVATEL_LAUNCHER_PID=", 22) != 0 &&
        std::strncmp(*entry, "CORVATEL_OFFICE_GROUP=", 22) != 0)
      environment.push_back(*entry);
  environment.push_back("CORVATEL_LAUNCHER_PID=" + std::to_string(getpid()));
  if (office_group > 0)
    environment.push_back("CORVATEL_OFFICE_GROUP=" + std::to_string(office_group));
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error("cannot run " + program.string() + ": " + std::strerror(error));
  if (child_count < kMaxChildren) {
    children[child_count] = pid;
    child_count = child_count + 1;
  }
  return pid;
}

int WaitForCorvatel(pid_t pid) {
  int status = 0;
  int result;
  while ((result = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  int wait_error = errno;
  for (int i = 0; i < child_count; ++i)
    if (children[i] == pid) children[i] = 0;
  if (result < 0) {
    // Not knowing how corvatel ended is not success.
    std::cerr << "corvatel-run: cannot learn how corvatel (process " << pid
              << ") ended: " << std::strerror(wait_error) << "\n";
    return 1;
  }
  return ExitStatus(status);
}

void OpenOutputPipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
}

}  // namespace corvatel
