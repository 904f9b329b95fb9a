// corvatel: evaluates a customer-sited generator against the open model workbook. Started
// with no arguments while the model is open in the spreadsheet host. CORVATEL_HOST_TIMEOUT
// (seconds) bounds a single call of the host; by default 600. CORVATEL_RECALC=full makes every
// refresh a hard recalculation of the model (see run/recalculation.h).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/startup.h"
#include "host/uno_host.h"
#include "run/recalculation.h"

int main() {
  std::chrono::milliseconds host_timeout;
  corvatel::Recalc recalc;
  try {
    host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
    recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
  } catch (const std::invalid_argument& e) {
    std::cerr << "Error: " << e.what() << std::endl;
    return 1;
  }
  corvatel::Machine machine{
      std::cout,
      std::cerr,
      [] { return corvatel::host::LibreOfficeHost::Attach(corvatel::host::kDefaultPipeName); },
      corvatel::LocalDateStamp,
      [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
      },
      [](std::chrono::seconds pause) { std::this_thread::sleep_for(pause); },
      host_timeout,
      recalc,
  };
  return corvatel::RunProgram(machine);
}
