// A spreadsheet host that passes every call through to another and adds up the time spent
// inside those calls, so a bench can tell the program's own time from the host's.
#ifndef CORVATEL_HOST_TIMING_HOST_H_
#define CORVATEL_HOST_TIMING_HOST_H_

#include <map>
#include <string>

#include "host/decorated_host.h"

namespace corvatel::host {

class TimingApplication : public DecoratedApplication {
 public:
  // `inner` must outlive this object.
  explicit TimingApplication(Application& inner) : DecoratedApplication(inner) {}

  // Seconds spent inside calls of the inner host so far.
  double host_seconds() const { return seconds_; }
  // The same by operation ("RefreshAll", "Calculate", "Write", "Read") and by operation and
  // sheet ("Write HourlyProfile"), with the number of calls.
  struct Tally {
    double seconds = 0;
    int calls = 0;
  };
  const std::map<std::string, Tally>& by_call() const { return by_call_; }

 protected:
  void Around(const HostCall& what, const std::function<void()>& call) override;

 private:
  double seconds_ = 0;
  std::map<std::string, Tally> by_call_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_TIMING_HOST_H_
