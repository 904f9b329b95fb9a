// The corvatel processes a launcher starts, each attached to an office the launcher started.
// A Ctrl-C or a kill of the launcher reaches every one of them, and the launcher lives on to
// end its offices; Interrupted() then says so.
#ifndef CORVATEL_LAUNCH_CORVATEL_PROCESS_H_
#define CORVATEL_LAUNCH_CORVATEL_PROCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvatel {

// Passes SIGINT, SIGTERM and SIGHUP on to every corvatel started since, instead of ending the
// launcher.
void ForwardSignalsToCorvatel();

// Whether one of those signals came.
bool Interrupted();

// Starts `program` with `args`; its standard output and error go to `out_fd` and `err_fd`
// (-1: the launcher's own). CORVATEL_LAUNCHER_PID tells it the launcher's process, with which
// it ends. Throws std::runtime_error when no process can be made or the program cannot run.
// `office_group` (the process group of the office it attaches to; 0: none) is what it ends when
// the launcher is killed outright (app/end_with_launcher.h).
pid_t StartCorvatel(const std::filesystem::path& program, const std::vector<std::string>& args,
                    int out_fd, int err_fd, pid_t office_group = 0);

// Waits for a corvatel started above; its exit status, 128 + the signal when a signal ended it,
// 1 (said on standard error) when how it ended cannot be learnt.
int WaitForCorvatel(pid_t pid);

// A pipe for a child's output, both ends closed on exec: the launcher's ends never leak into
// the other children. Throws std::runtime_error when none can be made.
void OpenOutputPipe(int ends[2]);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_CORVATEL_PROCESS_H_
