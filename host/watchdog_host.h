// Watching the spreadsheet host for an answer. A host that has died answers with an error,
// which the call passes on; a host that stops answering would block the program for ever. A
// watched call that has not returned within the limit runs the hang handler on the watchdog's
// own thread, while the call is still blocked, and the process then ends with exit status 1
// (std::_Exit): a blocked call into the host cannot be abandoned in any other way. The
// handler runs under the watchdog's lock, so the program's thread, should its call return
// meanwhile, waits for it and makes no further step.
#ifndef CORVATEL_HOST_WATCHDOG_HOST_H_
#define CORVATEL_HOST_WATCHDOG_HOST_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/decorated_host.h"

namespace corvatel::host {

class Watchdog {
 public:
  // Called with the blocked call ("RefreshAll", "Read Inputs!C5") and the limit.
  using HangHandler = std::function<void(const std::string& call, std::chrono::milliseconds limit)>;

  // REQUIRES: limit > 0.
  Watchdog(std::chrono::milliseconds limit, HangHandler on_hang);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Runs `call` under watch; `what` names it in the hang handler's message. Not reentrant.
  void Watch(const HostCall& what, const std::function<void()>& call);

 private:
  void Run();

  const std::chrono::milliseconds limit_;
  const HangHandler on_hang_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  const HostCall* current_ = nullptr;  // the call under way, if any
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

// A host whose every call is watched by `watchdog`.
class WatchdogApplication : public DecoratedApplication {
 public:
  // `inner` and `watchdog` must outlive this object.
  WatchdogApplication(Application& inner, Watchdog& watchdog)
      : DecoratedApplication(inner), watchdog_(watchdog) {}

 protected:
  void Around(const HostCall& what, const std::function<void()>& call) override {
    watchdog_.Watch(what, call);
  }

 private:
  Watchdog& watchdog_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_WATCHDOG_HOST_H_
