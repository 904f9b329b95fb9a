// corvatel: evaluates a customer-sited generator against the open model workbook. Started
// with no arguments while the model is open in the spreadsheet host. CORVATEL_HOST_TIMEOUT
// (seconds) bounds a single call of the host; by default 600. CORVATEL_RECALC=full makes every
// refresh a hard recalculation of the model (see run/recalculation.h).
//
// The launcher corvatel-run also starts it, for a single case, a part of a batch or the batch's
// checks, with the arguments of batch/corvatel_command.h.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/end_with_launcher.h"
#include "app/run_program.h"
#include "app/version.h"
#include "batch/batch_lock.h"
#include "batch/corvatel_command.h"
#include "engine/native_host.h"
#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/uno_host.h"
#include "run/data_folder.h"
#include "run/recalculation.h"

namespace {

constexpr char kHelp[] =
    "usage: corvatel [--pipe NAME | --engine native --model FILE] [--data-folder DIR]\n"
    "                [--shard I/N [--resume] | --check N] [--worker] [--no-pause]\n"
    "       corvatel --help | --version\n"
    "Evaluates the customer-sited generator of the model workbook open in LibreOffice (the\n"
    "office listening on the pipe \"corvatel_model\"): a single case or the batch, as the\n"
    "model's Lookups!Q2 says. The model's macro starts it with no arguments; corvatel-run\n"
    "starts an office, opens the model and runs it for you. The other arguments are the\n"
    "launcher's. Settings: CORVATEL_HOST_TIMEOUT (seconds a call of the office may take,\n"
    "600 by default), CORVATEL_RECALC=full (a hard recalculation at every refresh),\n"
    "CORVATEL_PROGRESS=off (no progress on standard error).\n";

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The program on Linux: the model open in the office on `pipe`, or the file `model` on the
// program's own engine.
class LinuxServices final : public corvatel::ProgramServices {
 public:
  LinuxServices(std::ostream& out, std::ostream& err, corvatel::ProgressReport* progress,
                std::string pipe, std::optional<std::filesystem::path> model, bool pause)
      : ProgramServices(out, err, progress),
        pipe_(std::move(pipe)),
        model_(std::move(model)),
        pause_(pause) {}

  std::unique_ptr<corvatel::host::Application> Attach() override {
    if (model_) return corvatel::engine::OpenNativeApplication(*model_);
    return corvatel::host::LibreOfficeHost::Attach(pipe_);
  }
  std::unique_ptr<corvatel::host::Application> AttachAuditOffice() override {
    return corvatel::host::LibreOfficeHost::Attach(pipe_);
  }
  std::string LocalDate() override { return corvatel::LocalDateStamp(); }
  double Seconds() override { return ::Seconds(); }
  void Pause(std::chrono::seconds pause) override {
    if (pause_) std::this_thread::sleep_for(pause);
  }
  // A batch of the model's own (its macro, or a user's office) holds the data folder's batch
  // lock; one that corvatel-run or a Slurm submission started shares theirs.
  std::shared_ptr<void> HoldBatch(const std::string& data_folder) override {
    const char* token = std::getenv(corvatel::kBatchLockVariable);
    std::optional<std::string> shared;
    if (token != nullptr && *token != '\0') shared = token;
    return std::make_shared<corvatel::BatchLock>(
        corvatel::BatchLock::Take(std::filesystem::path(data_folder) / corvatel::kBatchOutputFolder,
                                  "corvatel", shared, shared.has_value(), out));
  }

 private:
  std::string pipe_;
  std::optional<std::filesystem::path> model_;
  bool pause_;
};

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  if (!corvatel::EndWithTheLauncher()) {
    std::cerr << "corvatel: corvatel-run, which started it, has ended\n";
    return 1;
  }
  std::chrono::milliseconds host_timeout = corvatel::kDefaultHostTimeout;
  corvatel::Recalc recalc = corvatel::Recalc::kChanged;
  bool show_progress = true;
  corvatel::CommandReading reading;
  // The environment is read before the arguments: a setting at fault is said first.
  try {
    show_progress = corvatel::ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
    host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
    recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
    reading = corvatel::ReadCorvatelCommand(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    reading.error = e.what();
  }
  const corvatel::CorvatelCommand& command = reading.command;
  const bool worker = command.worker;
  if (reading.error) {
    std::cerr << "Error: " << *reading.error << std::endl;
    return worker ? 1 : 2;
  }
  if (reading.asks == corvatel::CommandReading::Asks::kHelp) {
    std::cout << kHelp;
    return 0;
  }
  if (reading.asks == corvatel::CommandReading::Asks::kVersion) {
    std::cout << "corvatel " << corvatel::VersionText() << std::endl;
    return 0;
  }
  // Progress on standard error: for the launcher to add up when a worker of it; live on a
  // terminal, where the program's own lines on the same terminal take the live line away and
  // put it back; a line per finished run in a log.
  std::optional<corvatel::ProgressReport> report;
  if (show_progress && !command.check_parts)
    report.emplace(std::cerr,
                   worker                  ? corvatel::ProgressStyle::kMachine
                   : isatty(STDERR_FILENO) ? corvatel::ProgressStyle::kLive
                                           : corvatel::ProgressStyle::kLines,
                   Seconds);
  std::optional<corvatel::ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (report && !worker && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) {
    clearing.emplace(plain_out, *report);
    std::cout.rdbuf(&*clearing);
  }
  LinuxServices services(std::cout, std::cerr, report ? &*report : nullptr,
                         command.pipe.value_or(corvatel::host::kDefaultPipeName), command.model,
                         command.pause);
  int status = corvatel::RunProgram(services, corvatel::SettingsFor(command, host_timeout, recalc));
  if (report) report->Finish();
  std::cout.flush();
  std::cout.rdbuf(plain_out);
  return status;
}
