#include "host/timing_host.h"

#include <chrono>

namespace corvatel::host {

void TimingApplication::Around(const HostCall& what, const std::function<void()>& call) {
  std::string key = what.operation;
  if (what.sheet) key += " " + *what.sheet;
  struct Add {
    TimingApplication& host;
    std::string key;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Add() {
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      host.seconds_ += seconds;
      Tally& tally = host.by_call_[key];
      tally.seconds += seconds;
      ++tally.calls;
    }
  } add{*this, std::move(key)};
  call();
}

}  // namespace corvatel::host
