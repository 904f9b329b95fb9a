#include "launch/stall_watch.h"

#include <algorithm>
#include <cmath>

namespace corvatel {
namespace {

constexpr char kPrefix[] = "corvatel-progress ";

bool Starts(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
}

}  // namespace

bool IsProgressLine(const std::string& line) { return Starts(line, kPrefix); }

bool ShowsProgress(const std::string& line) {
  return Starts(line, std::string(kPrefix) + "end ") ||
         Starts(line, std::string(kPrefix) + "batch ");
}

StallWatch::StallWatch(size_t workers, double limit_s, double grace_s, double now)
    : clocks_(workers), limit_s_(limit_s), grace_s_(grace_s) {
  for (Clock& clock : clocks_) clock.lived = now;
}

void StallWatch::Lived(size_t worker, double now) {
  Clock& clock = clocks_.at(worker);
  if (clock.asked < 0) clock.lived = now;
}

void StallWatch::Ended(size_t worker) { clocks_.at(worker).ended = true; }

StallWatch::Step StallWatch::Due(size_t worker, double now) {
  Clock& clock = clocks_.at(worker);
  if (clock.ended || clock.killed) return Step::kNone;
  if (clock.asked < 0) {
    if (now - clock.lived < limit_s_) return Step::kNone;
    clock.asked = now;
    return Step::kEnd;
  }
  if (now - clock.asked < grace_s_) return Step::kNone;
  clock.killed = true;
  return Step::kKill;
}

int StallWatch::WaitMs(double now) const {
  double soonest = -1;
  for (const Clock& clock : clocks_) {
    if (clock.ended || clock.killed) continue;
    double due = clock.asked < 0 ? clock.lived + limit_s_ : clock.asked + grace_s_;
    soonest = soonest < 0 ? due : std::min(soonest, due);
  }
  if (soonest < 0) return -1;
  // Rounded up, so that the step is due when the wait ends.
  return static_cast<int>(std::ceil(std::max(0.0, soonest - now) * 1000));
}

double StallWatch::Silent(size_t worker, double now) const {
  const Clock& clock = clocks_.at(worker);
  return (clock.asked < 0 ? now : clock.asked) - clock.lived;
}

}  // namespace corvatel
