#include "launch/output_relay.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <utility>

namespace corvatel {

void RelayWorkerOutput(std::vector<Worker>& workers, ProgressReport* report) {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<Worker*, bool>> owners;  // worker, is standard error
    for (Worker& worker : workers) {
      if (worker.out >= 0)
        fds.push_back({worker.out, POLLIN, 0}), owners.push_back({&worker, false});
      if (worker.err >= 0)
        fds.push_back({worker.err, POLLIN, 0}), owners.push_back({&worker, true});
    }
    if (fds.empty()) return;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto [worker, is_err] = owners[i];
      std::string& line = is_err ? worker->err_line : worker->out_line;
      std::ostream& to = is_err ? std::cerr : std::cout;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (!line.empty()) to << line << std::endl;
        line.clear();
        close(fds[i].fd);
        (is_err ? worker->err : worker->out) = -1;
        continue;
      }
      line.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = line.find('\n')) != std::string::npos) {
        if (is_err && report && report->TakeWorkerLine(line.substr(0, end))) {
          line.erase(0, end + 1);
          continue;
        }
        if (is_err && report) report->Clear();
        to << line.substr(0, end + 1) << std::flush;
        if (is_err && report) report->Redraw();
        line.erase(0, end + 1);
      }
    }
  }
}

}  // namespace corvatel
