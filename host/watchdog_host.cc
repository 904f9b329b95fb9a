#include "host/watchdog_host.h"

#include <algorithm>
#include <cstdlib>

namespace corvatel::host {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

Watchdog::Watchdog(milliseconds limit, HangHandler on_hang)
    : limit_(limit), on_hang_(std::move(on_hang)) {
  thread_ = std::thread([this] { Run(); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  thread_.join();
}

void Watchdog::Watch(const HostCall& what, const std::function<void()>& call) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = &what;
    deadline_ = steady_clock::now() + limit_;
  }
  struct Disarm {
    Watchdog& self;
    ~Disarm() {
      std::lock_guard<std::mutex> lock(self.mutex_);
      self.current_ = nullptr;
    }
  } disarm{*this};
  call();
}

// Looks at the call under way a few times per limit (at most once a second): no call pays
// for a wake-up of this thread.
void Watchdog::Run() {
  const milliseconds period = std::clamp(limit_ / 10, milliseconds(10), milliseconds(1000));
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, period, [this] { return stopping_; })) {
    if (current_ && steady_clock::now() >= deadline_) {
      on_hang_(current_->Describe(), limit_);
      std::_Exit(1);
    }
  }
}

}  // namespace corvatel::host
