// The workers' output on the launcher's console: passed on line by line, so that lines of
// different workers never mix; their progress lines go into one status for the whole batch,
// and show which workers go on (stall_watch.h).
#ifndef CORVATEL_LAUNCH_OUTPUT_RELAY_H_
#define CORVATEL_LAUNCH_OUTPUT_RELAY_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "launch/stall_watch.h"
#include "launch/worker_office.h"
#include "run/progress_report.h"

namespace corvatel {

// The watch over workers that stop: the relay tells `watch` (one clock per worker, in the
// order of the workers) of their progress lines, and calls `step` with each step that falls
// due; after kKill the worker's output is no longer read. `now`: seconds on a steady clock.
struct RelayWatch {
  StallWatch& watch;
  std::function<double()> now;
  std::function<void(Worker& worker, size_t index, StallWatch::Step step)> step;
};

// Reads every worker's output pipes until all are closed, closing each at its end. `report`
// (may be null: the progress lines are passed on as they are, or dropped under a watch) takes
// the progress lines; `watch` (may be null) ends the workers that stop.
void RelayWorkerOutput(std::vector<Worker>& workers, ProgressReport* report,
                       RelayWatch* watch = nullptr);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_OUTPUT_RELAY_H_
