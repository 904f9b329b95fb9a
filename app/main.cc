// corvatel: evaluates a customer-sited generator against the open model workbook. Started
// with no arguments while the model is open in the spreadsheet host. CORVATEL_HOST_TIMEOUT
// (seconds) bounds a single call of the host; by default 600. CORVATEL_RECALC=full makes every
// refresh a hard recalculation of the model (see run/recalculation.h).
//
// The launcher corvatel-run also starts it for a part of a batch:
//   corvatel [--pipe NAME | --engine native --model FILE] [--data-folder DIR]
//            [--shard I/N [--resume] | --check N] [--worker] [--no-pause]
// --pipe: the office to attach to; --engine native --model: no office, the model file computed by
// the program's own engine (engine/native_host.h); --data-folder: the data folder when the open
// model is a copy kept elsewhere; --shard and --resume: see batch/batch_run.h; --check N: the batch's checks
// and its split into N parts, no run (PreviewBatch in batch/batch_run.h); --worker: no opening or
// closing line and no pause (the launcher shows them once for all its workers); --no-pause: no
// 3-second pause at the end, which keeps the macro's console window open on Windows and only
// delays a launcher.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/end_with_launcher.h"
#include "app/run_program.h"
#include "app/version.h"
#include "engine/native_host.h"
#include "batch/batch_lock.h"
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

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  if (!corvatel::EndWithTheLauncher()) {
    std::cerr << "corvatel: corvatel-run, which started it, has ended\n";
    return 1;
  }
  std::chrono::milliseconds host_timeout;
  corvatel::Recalc recalc;
  std::string pipe = corvatel::host::kDefaultPipeName;
  corvatel::BatchSelection batch;
  bool worker = false;
  bool pause = true;
  std::optional<std::string> data_folder;
  std::optional<int> check_parts;
  corvatel::Engine engine = corvatel::Engine::kOffice;
  std::optional<std::filesystem::path> model;
  bool show_progress = true;
  try {
    show_progress = corvatel::ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
    host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
    recalc = corvatel::RecalcSetting(std::getenv("CORVATEL_RECALC"));
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--help") {
        std::cout << kHelp;
        return 0;
      } else if (arg == "--version") {
        std::cout << "corvatel " << corvatel::VersionText() << std::endl;
        return 0;
      } else if (arg == "--pipe")
        pipe = value();
      else if (arg == "--engine")
        engine = corvatel::EngineArgument(value());
      else if (arg == "--model")
        model = std::filesystem::absolute(value());
      else if (arg == "--data-folder")
        data_folder = value();
      else if (arg == "--shard")
        batch.shard = corvatel::ParseShard(value());
      else if (arg == "--resume")
        batch.resume = true;
      else if (arg == "--check") {
        std::string parts = value();
        if (parts.empty() || parts.size() > 4 ||
            parts.find_first_not_of("0123456789") != std::string::npos || std::stoi(parts) < 1)
          throw std::invalid_argument("--check takes the number of parts, 1 to 9999; \"" + parts +
                                      "\" is not such a number");
        check_parts = std::stoi(parts);
      } else if (arg == "--worker")
        worker = true;
      else if (arg == "--no-pause")
        pause = false;
      else
        throw std::invalid_argument("unknown argument \"" + arg +
                                    "\"; corvatel takes none when the model's macro starts it");
    }
    if (check_parts && (batch.shard || batch.resume))
      throw std::invalid_argument("--check runs no part of the batch");
    if ((engine == corvatel::Engine::kNative) != model.has_value())
      throw std::invalid_argument("--engine native and --model FILE go together");
    if (batch.resume && !batch.shard) batch.shard = corvatel::ShardSpec{1, 1};
    batch.quiet_summary = worker;
  } catch (const std::invalid_argument& e) {
    std::cerr << "Error: " << e.what() << std::endl;
    return worker ? 1 : 2;
  }
  auto seconds = [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
  // Progress on standard error: for the launcher to add up when a worker of it; live on a
  // terminal, where the program's own lines on the same terminal take the live line away and
  // put it back; a line per finished run in a log.
  std::optional<corvatel::ProgressReport> report;
  if (show_progress && !check_parts)
    report.emplace(std::cerr,
                   worker                  ? corvatel::ProgressStyle::kMachine
                   : isatty(STDERR_FILENO) ? corvatel::ProgressStyle::kLive
                                           : corvatel::ProgressStyle::kLines,
                   seconds);
  std::optional<corvatel::ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (report && !worker && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) {
    clearing.emplace(plain_out, *report);
    std::cout.rdbuf(&*clearing);
  }
  corvatel::Machine machine{
      std::cout,
      std::cerr,
      [pipe, model]() -> std::unique_ptr<corvatel::host::Application> {
        if (model) return corvatel::engine::OpenNativeApplication(*model);
        return corvatel::host::LibreOfficeHost::Attach(pipe);
      },
      corvatel::LocalDateStamp,
      seconds,
      [pause](std::chrono::seconds seconds) {
        if (pause) std::this_thread::sleep_for(seconds);
      },
      report ? &*report : nullptr,
      // A batch of the model's own (its macro, or a user's office) holds the data folder's
      // batch lock; one that corvatel-run or a Slurm submission started shares theirs.
      [](const std::string& data_folder) -> std::shared_ptr<void> {
        const char* token = std::getenv(corvatel::kBatchLockVariable);
        std::optional<std::string> shared;
        if (token != nullptr && *token != '\0') shared = token;
        return std::make_shared<corvatel::BatchLock>(
            corvatel::BatchLock::Take(std::filesystem::path(data_folder) / corvatel::kBatchOutputFolder,
                                      "corvatel", shared, shared.has_value(), std::cout));
      },
  };
  int status = corvatel::RunProgram(
      machine, {host_timeout, recalc, batch, worker, data_folder, check_parts, engine});
  if (report) report->Finish();
  std::cout.flush();
  std::cout.rdbuf(plain_out);
  return status;
}
