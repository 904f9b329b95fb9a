// corvatel on Windows: evaluates a customer-sited generator against the model workbook open in
// Excel. Started with no arguments by the workbook's macro (docs/macro.md); attaches to that
// Excel over COM. CORVATEL_HOST_TIMEOUT (seconds) bounds a single call of Excel; by default
// 600.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <objbase.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/startup.h"
#include "run/recalculation.h"
#include "host/com_excel_host.h"

namespace {

// True when the console window was opened for this process alone (the macro's Shell), and
// closes as soon as it ends; false in a Command Prompt, which stays open.
bool OwnsConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

// Keeps the window of a failed run open until the analyst has read the error.
int Finish(int status) {
  if (status != 0 && OwnsConsole()) {
    std::cerr << "Press Enter to close this window." << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }
  return status;
}

struct ComApartment {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ~ComApartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

}  // namespace

int main() {
  // Messages carry sheet names, file names and paths as UTF-8.
  SetConsoleOutputCP(CP_UTF8);

  std::chrono::milliseconds host_timeout;
  corvatel::Recalc recalc;
  try {
    host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
    recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
  } catch (const std::invalid_argument& e) {
    std::cerr << "Error: " << e.what() << std::endl;
    return Finish(1);
  }

  // Excel's objects live in a single-threaded apartment; every host call comes from this
  // thread. The apartment outlasts RunProgram, which releases the host before it returns.
  ComApartment com;
  if (FAILED(com.hr)) {
    std::cerr << "Error: COM cannot be started on this thread (HRESULT 0x" << std::hex
              << static_cast<unsigned long>(com.hr) << ")" << std::endl;
    return Finish(1);
  }

  corvatel::Machine machine{
      std::cout,
      std::cerr,
      [] { return corvatel::host::ExcelHost::Attach(); },
      corvatel::LocalDateStamp,
      [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
      },
      [](std::chrono::seconds pause) { std::this_thread::sleep_for(pause); },
      host_timeout,
      recalc,
  };
  return Finish(corvatel::RunProgram(machine));
}
