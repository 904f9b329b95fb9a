// When the launcher ends a batch's worker that has stopped: one that has finished no run for
// the time CORVATEL_HOST_TIMEOUT gives a run is asked to end (SIGTERM), and killed (SIGKILL)
// when it has not ended a grace period later. Nothing inside a stopped worker bounds it (its
// own watchdog bounds only an office's calls), and the batch would wait for it without end.
// A plain clock of plain values, so that the decision is tested without processes; the relay
// (output_relay.h) feeds it the workers' progress lines and carries its steps out.
#ifndef CORVATEL_LAUNCH_STALL_WATCH_H_
#define CORVATEL_LAUNCH_STALL_WATCH_H_

#include <cstddef>
#include <string>
#include <vector>

namespace corvatel {

// A worker's progress line ("corvatel-progress ...", without its end of line) that shows it
// going on: a finished run, or the size of its part, said once its checks are done. A run's
// start shows nothing: a worker stopped in a run has started it.
bool IsProgressLine(const std::string& line);
bool ShowsProgress(const std::string& line);

class StallWatch {
 public:
  enum class Step { kNone, kEnd, kKill };

  // `workers` workers started at `now` (seconds, any steady clock), each given `limit_s`
  // without a finished run and, once asked to end, `grace_s` to do so.
  StallWatch(size_t workers, double limit_s, double grace_s, double now);

  // Worker `worker` showed progress at `now`: its clock starts again.
  void Lived(size_t worker, double now);
  // Worker `worker` has ended (its output closed): nothing more is due for it.
  void Ended(size_t worker);

  // What is due for `worker` at `now`; each step is due once, kKill only after kEnd.
  Step Due(size_t worker, double now);

  // The milliseconds until the next step is due for any worker; -1 when none will be.
  int WaitMs(double now) const;

  // How long `worker` had gone without showing progress when it was asked to end, or at `now`
  // while it was not.
  double Silent(size_t worker, double now) const;

 private:
  struct Clock {
    double lived = 0;
    double asked = -1;  // when asked to end; -1 not yet
    bool killed = false, ended = false;
  };
  std::vector<Clock> clocks_;
  double limit_s_, grace_s_;
};

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_STALL_WATCH_H_
