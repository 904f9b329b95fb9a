// A headless LibreOffice started for one job: its own throw-away profile folder (which also
// holds its temporary files and the caches of the libraries below it), an accept pipe, its own
// process group. Stop() (also run by the destructor) ends it and everything it started, on
// success and failure alike, and removes the profile and the socket files of its pipes.
#ifndef CORVATEL_HOST_LIBREOFFICE_OFFICE_PROCESS_H_
#define CORVATEL_HOST_LIBREOFFICE_OFFICE_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace corvatel::host {

class OfficeProcess {
 public:
  // Starts the soffice of TheOffice() accepting on `pipe_name` and waits until the pipe
  // accepts connections.
  // Throws std::runtime_error when soffice cannot start, exits early, or does not accept
  // within `timeout`; nothing is left running then.
  static OfficeProcess Start(const std::string& pipe_name,
                             std::chrono::seconds timeout = std::chrono::seconds(60));

  OfficeProcess(OfficeProcess&& other) noexcept;
  OfficeProcess& operator=(OfficeProcess&&) = delete;
  ~OfficeProcess();

  // Asks the office to close its documents without saving, waiting up to `grace` for it,
  // then kills the whole process group and removes the profile. Idempotent.
  void Stop(std::chrono::seconds grace = std::chrono::seconds(10));

  // True while any process of the office's group is alive.
  bool Running() const;
  pid_t pid() const { return pid_; }
  const std::string& pipe_name() const { return pipe_name_; }
  // The socket files of its pipes in /tmp, which Stop() removes.
  const std::vector<std::filesystem::path>& pipe_files() const { return pipe_files_; }

 private:
  OfficeProcess(pid_t pid, std::string pipe_name, std::filesystem::path profile)
      : pid_(pid), pipe_name_(std::move(pipe_name)), profile_(std::move(profile)) {}
  void Reap();
  bool WaitGone(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string pipe_name_;
  std::filesystem::path profile_;
  std::vector<std::filesystem::path> pipe_files_;  // of its pipes, found once it accepts
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_OFFICE_PROCESS_H_
