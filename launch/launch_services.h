// What the launcher does to the machine, behind one small interface: offices started, prepared
// and ended, corvatel processes started, waited for and ended. The launcher's steps run on it,
// so that tests give it a fake that records what was asked and answers as an office or a
// process would, without either. The program's own counterpart is `ProgramServices`
// (app/run_program.h).
#ifndef CORVATEL_LAUNCH_LAUNCH_SERVICES_H_
#define CORVATEL_LAUNCH_LAUNCH_SERVICES_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launch/worker_office.h"

namespace corvatel {

class LaunchServices {
 public:
  virtual ~LaunchServices() = default;

  // A pipe name for an office of `role` that no office on this machine uses.
  virtual std::string NewPipeName(const std::string& role) = 0;
  // Copies `model` for each worker, starts their offices at once and opens each copy in its
  // office. Throws std::runtime_error; EndWorkers then ends what did start.
  virtual void StartOffices(std::vector<Worker>& workers, const std::filesystem::path& model) = 0;
  // Applies the calculation settings of `model` in `worker`'s office: every office that
  // computes a run gets them.
  virtual void ApplySettings(Worker& worker, const std::filesystem::path& model) = 0;
  // The warning line of a run's start when `worker`'s office cannot compute cells the program
  // depends on.
  virtual void WarnOfCellsTheOfficeCannotCompute(Worker& worker,
                                                 const std::filesystem::path& model) = 0;
  // The check of the model before a run on the program's own engine (engine/engine_check.h):
  // its lines on standard output, and the refusal (for standard error, without
  // "corvatel-run: ") when the engine must not run the model; nullopt: it may.
  virtual std::optional<std::string> CheckEngine(const std::filesystem::path& model) = 0;
  // Starts `program` with `args` for `worker`, its output to `out_fd` and `err_fd` (-1: the
  // launcher's own). Throws std::runtime_error.
  virtual pid_t StartCorvatel(const std::filesystem::path& program,
                              const std::vector<std::string>& args, int out_fd, int err_fd,
                              const Worker& worker) = 0;
  // Its exit status (128 + n after signal n).
  virtual int WaitForCorvatel(pid_t pid) = 0;
  // Asks it to end (SIGTERM), as Ctrl-C does; a stopped one is let go on to do so.
  virtual void EndCorvatel(pid_t pid) = 0;
  // Ends it outright (SIGKILL), when it did not end when asked.
  virtual void KillCorvatel(pid_t pid) = 0;
  // Ends every office that started and removes the workers' folders.
  virtual void EndWorkers(std::vector<Worker>& workers) = 0;
};

// The services of this machine: LibreOffice offices and corvatel processes.
LaunchServices& MachineLaunchServices();

// The engine check before a batch reads the whole model into the program's own engine (about
// 180 MB for the example model) and frees it as it ends; the allocator would keep that memory
// in the launcher, which waits for its workers through the whole batch. Gives what is free back
// to the system.
void ReturnFreedMemory();

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_LAUNCH_SERVICES_H_
