#include "launch/output_relay.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <utility>

namespace corvatel {
namespace {

// Passes on what is left of a line and closes one of the worker's pipes.
void CloseOutput(Worker& worker, bool is_err) {
  std::string& line = is_err ? worker.err_line : worker.out_line;
  int& fd = is_err ? worker.err : worker.out;
  if (!line.empty()) (is_err ? std::cerr : std::cout) << line << std::endl;
  line.clear();
  close(fd);
  fd = -1;
}

}  // namespace

void RelayWorkerOutput(std::vector<Worker>& workers, ProgressReport* report, RelayWatch* watch) {
  for (;;) {
    if (watch)
      for (size_t k = 0; k < workers.size(); ++k) {
        Worker& worker = workers[k];
        if (worker.out < 0 && worker.err < 0) {
          watch->watch.Ended(k);
          continue;
        }
        StallWatch::Step step = watch->watch.Due(k, watch->now());
        if (step == StallWatch::Step::kNone) continue;
        watch->step(worker, k, step);
        // A killed worker's pipes may be held open by what it started; its output ends here.
        if (step == StallWatch::Step::kKill) {
          if (worker.out >= 0) CloseOutput(worker, false);
          if (worker.err >= 0) CloseOutput(worker, true);
          watch->watch.Ended(k);
        }
      }
    std::vector<pollfd> fds;
    std::vector<std::pair<Worker*, bool>> owners;  // worker, is standard error
    std::vector<size_t> indexes;
    for (size_t k = 0; k < workers.size(); ++k) {
      Worker& worker = workers[k];
      if (worker.out >= 0)
        fds.push_back({worker.out, POLLIN, 0}), owners.push_back({&worker, false}),
            indexes.push_back(k);
      if (worker.err >= 0)
        fds.push_back({worker.err, POLLIN, 0}), owners.push_back({&worker, true}),
            indexes.push_back(k);
    }
    if (fds.empty()) return;
    int wait_ms = watch ? watch->watch.WaitMs(watch->now()) : -1;
    if (poll(fds.data(), fds.size(), wait_ms) < 0) {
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
        CloseOutput(*worker, is_err);
        continue;
      }
      line.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = line.find('\n')) != std::string::npos) {
        const std::string text = line.substr(0, end);
        if (is_err && watch && ShowsProgress(text)) watch->watch.Lived(indexes[i], watch->now());
        if (is_err && report && report->TakeWorkerLine(text)) {
          line.erase(0, end + 1);
          continue;
        }
        // Under a watch the workers send their progress lines whether progress is shown or not.
        if (is_err && watch && IsProgressLine(text)) {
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
