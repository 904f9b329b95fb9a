// A corvatel that corvatel-run started ends with it. When the launcher is killed outright (the
// OOM killer, a job's hard kill), it cannot end its workers and offices itself: each worker
// then ends the office it ran on and ends too, so that nothing of the killed batch still
// writes its part files when the batch is resumed.
#ifndef CORVATEL_APP_END_WITH_LAUNCHER_H_
#define CORVATEL_APP_END_WITH_LAUNCHER_H_

namespace corvatel {

// Reads CORVATEL_LAUNCHER_PID and CORVATEL_OFFICE_GROUP (set by the launcher for the process
// it starts; neither set: nothing to do). Asks the kernel for SIGTERM when the launcher ends,
// and on that SIGTERM, the launcher gone, ends the office's process group first. Returns false
// when the launcher has already ended: the caller should end at once.
bool EndWithTheLauncher();

}  // namespace corvatel

#endif  // CORVATEL_APP_END_WITH_LAUNCHER_H_
