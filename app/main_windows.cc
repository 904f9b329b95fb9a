// corvatel on Windows: evaluates a customer-sited generator against the model workbook open in
// Excel. Started with no arguments by the workbook's macro (docs/macro.md); attaches to that
// Excel over COM. CORVATEL_HOST_TIMEOUT (seconds) bounds a single call of Excel; by default
// 600. With --engine native --model FILE no Excel is needed: the program opens the model file
// and computes it with its own formula engine, once the engine agrees with the results Excel
// saved in the file.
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
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/run_program.h"
#include "app/version.h"
#include "batch/corvatel_command.h"
#include "check/engine_check.h"
#include "engine/native_host.h"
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
    "       corvatel [--engine auto|native] --model FILE\n"
    "       corvatel --help | --version\n"
    "Evaluates the customer-sited generator of the model workbook Corvatel_Model.xlsm open in\n"
    "Excel: a single case or the batch, as the model's Lookups!Q2 says. The model's button\n"
    "starts it. With --model FILE, Excel is not needed: the program opens the model file and\n"
    "computes its formulas with its own engine, once its check finds that the engine agrees\n"
    "with the results Excel saved in the file (a model it does not is run from Excel). Settings: CORVATEL_HOST_TIMEOUT (seconds a call of\n"
    "Excel may take, 600 by default), CORVATEL_RECALC=full (a full recalculation at every\n"
    "refresh), CORVATEL_PROGRESS=off (no progress on standard error).\n";

struct ComApartment {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ~ComApartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The program on Windows: the model open in the Excel that started it, or the file `model` on
// the program's own engine.
class WindowsServices final : public corvatel::ProgramServices {
 public:
  WindowsServices(std::ostream& out, std::ostream& err, corvatel::ProgressReport* progress,
                  std::optional<std::filesystem::path> model)
      : ProgramServices(out, err, progress), model_(std::move(model)) {}

  std::unique_ptr<corvatel::host::Application> Attach() override {
    if (model_) return corvatel::engine::OpenNativeApplication(*model_);
    return corvatel::host::ExcelHost::Attach();
  }
  std::string LocalDate() override { return corvatel::LocalDateStamp(); }
  double Seconds() override { return ::Seconds(); }
  void Pause(std::chrono::seconds pause) override { std::this_thread::sleep_for(pause); }

 private:
  std::optional<std::filesystem::path> model_;
};

}  // namespace

int main(int argc, char** argv) {
  // Messages carry sheet names, file names and paths as UTF-8.
  SetConsoleOutputCP(CP_UTF8);

  std::chrono::milliseconds host_timeout = corvatel::kDefaultHostTimeout;
  corvatel::Recalc recalc = corvatel::Recalc::kChanged;
  bool show_progress = true;
  corvatel::CommandReading reading = corvatel::ReadCorvatelCommand(
      std::vector<std::string>(argv + 1, argv + argc), corvatel::CommandArguments::kModelOnly);
  if (reading.asks == corvatel::CommandReading::Asks::kHelp) {
    std::cout << kHelp;
    return 0;
  }
  if (reading.asks == corvatel::CommandReading::Asks::kVersion) {
    std::cout << "corvatel " << corvatel::VersionText() << std::endl;
    return 0;
  }
  // The arguments are read before the environment: an argument at fault is said first.
  if (!reading.error) {
    try {
      show_progress = corvatel::ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
      host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
      recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
    } catch (const std::invalid_argument& e) {
      reading.error = e.what();
    }
  }
  if (reading.error) {
    std::cerr << "Error: " << *reading.error << std::endl;
    return Finish(1);
  }
  const std::optional<std::filesystem::path>& model = reading.command.model;
  // Progress on standard error: live in a console window, a line per finished run in a log.
  std::optional<corvatel::ProgressReport> report;
  const bool console_err = _isatty(_fileno(stderr));
  if (show_progress)
    report.emplace(std::cerr,
                   console_err ? corvatel::ProgressStyle::kLive : corvatel::ProgressStyle::kLines,
                   Seconds);
  std::optional<corvatel::ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (report && console_err && _isatty(_fileno(stdout))) {
    clearing.emplace(plain_out, *report);
    std::cout.rdbuf(&*clearing);
  }

  // The program's own engine computes the model only where it agrees with what Excel saved.
  if (model) {
    corvatel::EngineVerdict verdict = corvatel::CheckEngine(*model);
    if (verdict.refusal) {
      // Excel computes what the engine cannot: the model open in it, run from its button.
      std::string why = *verdict.refusal;
      const std::string office = "; run it with --engine office";
      if (why.size() >= office.size() && why.compare(why.size() - office.size(), office.size(), office) == 0)
        why.replace(why.size() - office.size(), office.size(),
                    "; open the model in Excel and run it with its button: Excel computes it");
      std::cerr << "Error: " << why << std::endl;
      return Finish(1);
    }
    std::cerr << (reading.command.engine_chosen ? corvatel::EngineChosenLines(verdict)
                                                : corvatel::AgreementLines(verdict))
              << std::flush;
  }

  // Excel's objects live in a single-threaded apartment; every host call comes from this
  // thread. The apartment outlasts RunProgram, which releases the host before it returns.
  ComApartment com;
  if (FAILED(com.hr)) {
    std::cerr << "Error: COM cannot be started on this thread (HRESULT 0x" << std::hex
              << static_cast<unsigned long>(com.hr) << ")" << std::endl;
    return Finish(1);
  }

  WindowsServices services(std::cout, std::cerr, report ? &*report : nullptr,
                           reading.command.model);
  int status =
      corvatel::RunProgram(services, corvatel::SettingsFor(reading.command, host_timeout, recalc));
  if (report) report->Finish();
  std::cout.flush();
  std::cout.rdbuf(plain_out);
  return Finish(status);
}
