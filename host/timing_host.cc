#include "host/timing_host.h"

#include <chrono>

namespace corvatel::host {

void TimingApplication::Around(const HostCall&, const std::function<void()>& call) {
  auto start = std::chrono::steady_clock::now();
  struct Add {
    double& seconds;
    std::chrono::steady_clock::time_point start;
    ~Add() {
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  } add{seconds_, start};
  call();
}

}  // namespace corvatel::host
