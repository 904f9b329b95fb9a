// What corvatel-run does once its arguments are read: on Linux what the model's macro does in
// Excel. It starts a headless LibreOffice of its own, opens the model workbook in it, runs
// corvatel against it and returns corvatel's exit status; a batch it runs in parts at once,
// each in an office of its own, and merges. Every office it started is gone when it returns,
// on success, failure and Ctrl-C alike, with its profile and model copy. What it decides is
// launch_plan.h.
#ifndef CORVATEL_LAUNCH_LAUNCH_H_
#define CORVATEL_LAUNCH_LAUNCH_H_

#include <filesystem>
#include <string>

#include "batch/batch_lock.h"
#include "launch/launch_plan.h"

namespace corvatel {

// Runs the model as `options` say with the corvatel program `program`; the exit status for
// the launcher: 0 done, 1 a run or the merge failed, 2 nothing run (the message on standard
// error), 128 + n after signal n. Throws std::exception where the launcher itself failed (an
// office that did not start); every office is ended by then.
// REQUIRES: ForwardSignalsToCorvatel() was called.
int Launch(const LaunchOptions& options, const std::filesystem::path& program);

// The batch lock of the model's data folder for `what` ("corvatel-run --serial"), shared with
// the batch CORVATEL_BATCH_LOCK names when it is set (a Slurm submission's tasks and merge);
// the token is then put in the environment for the corvatel processes started after.
// Throws BatchLockHeld (batch_lock.h) when another batch holds it.
BatchLock TakeBatchLock(const LaunchOptions& options, const std::string& what);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_LAUNCH_H_
