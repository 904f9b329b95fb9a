// The workers' output on the launcher's console: passed on line by line, so that lines of
// different workers never mix; their progress lines go into one status for the whole batch.
#ifndef CORVATEL_LAUNCH_OUTPUT_RELAY_H_
#define CORVATEL_LAUNCH_OUTPUT_RELAY_H_

#include <vector>

#include "launch/worker_office.h"
#include "run/progress_report.h"

namespace corvatel {

// Reads every worker's output pipes until all are closed, closing each at its end. `report`
// (may be null: the progress lines are passed on as they are) takes the progress lines.
void RelayWorkerOutput(std::vector<Worker>& workers, ProgressReport* report);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_OUTPUT_RELAY_H_
