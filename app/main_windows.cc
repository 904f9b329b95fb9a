// corvatel on Windows: evaluates a customer-sited generator against the model workbook open in
// Excel. Started with no arguments by the workbook's macro (docs/macro.md); attaches to that
// Excel over COM. CORVATEL_HOST_TIMEOUT (seconds) bounds a single call of Excel; by default
// 600.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <io.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/startup.h"
#include "app/version.h"
#include "host/excel/com_excel_host.h"
#include "run/progress_report.h"
#include "run/recalculation.h"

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

constexpr char kHelp[] =
    "usage: corvatel\n"
    "       corvatel --help | --version\n"
    "Evaluates the customer-sited generator of the model workbook Corvatel_Model.xlsm open in\n"
    "Excel: a single case or the batch, as the model's Lookups!Q2 says. The model's button\n"
    "starts it. Settings: CORVATEL_HOST_TIMEOUT (seconds a call of Excel may take, 600 by\n"
    "default), CORVATEL_RECALC=full (a full recalculation at every refresh),\n"
    "CORVATEL_PROGRESS=off (no progress on standard error).\n";

struct ComApartment {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ~ComApartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Messages carry sheet names, file names and paths as UTF-8.
  SetConsoleOutputCP(CP_UTF8);

  std::chrono::milliseconds host_timeout;
  corvatel::Recalc recalc;
  bool show_progress = true;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      if (arg == "--help") {
        std::cout << kHelp;
        return 0;
      }
      if (arg == "--version") {
        std::cout << "corvatel " << corvatel::VersionText() << std::endl;
        return 0;
      }
      throw std::invalid_argument("unknown argument \"" + arg +
                                  "\"; corvatel takes none when the model's macro starts it");
    }
    show_progress = corvatel::ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
    host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
    recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
  } catch (const std::invalid_argument& e) {
    std::cerr << "Error: " << e.what() << std::endl;
    return Finish(1);
  }
  auto seconds = [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
  // Progress on standard error: live in a console window, a line per finished run in a log.
  std::optional<corvatel::ProgressReport> report;
  const bool console_err = _isatty(_fileno(stderr));
  if (show_progress)
    report.emplace(std::cerr,
                   console_err ? corvatel::ProgressStyle::kLive : corvatel::ProgressStyle::kLines,
                   seconds);
  std::optional<corvatel::ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (report && console_err && _isatty(_fileno(stdout))) {
    clearing.emplace(plain_out, *report);
    std::cout.rdbuf(&*clearing);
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
      seconds,
      [](std::chrono::seconds pause) { std::this_thread::sleep_for(pause); },
      report ? &*report : nullptr,
  };
  int status = corvatel::RunProgram(machine, {host_timeout, recalc});
  if (report) report->Finish();
  std::cout.flush();
  std::cout.rdbuf(plain_out);
  return Finish(status);
}
