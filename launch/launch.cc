#include "launch/launch.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_compare.h"
#include "batch/batch_fingerprint.h"
#include "batch/batch_run.h"
#include "batch/corvatel_command.h"
#include "check/engine_check.h"
#include "check/office_check.h"
#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/office_process.h"
#include "host/libreoffice/pipe_name.h"
#include "host/libreoffice/uno_host.h"
#include "launch/batch_in_parts.h"
#include "launch/corvatel_process.h"
#include "launch/launch_plan.h"
#include "launch/launch_services.h"
#include "launch/model_peek.h"
#include "launch/run_study.h"
#include "launch/worker_office.h"
#include "run/data_folder.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::LibreOfficeHost;
using host::OfficeProcess;

// One office per core, as long as each can have about 600 MB of the memory available, and no
// more offices than runs.
int DefaultWorkers(int filled_rows) {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  long available_mb = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long value;
  std::string unit;
  while (meminfo >> key >> value >> unit)
    if (key == "MemAvailable:") available_mb = value / 1024;
  long workers = std::max(1L, cores);
  if (available_mb > 0) workers = std::min(workers, std::max(1L, available_mb / 600));
  if (filled_rows > 0) workers = std::min<long>(workers, filled_rows);
  return static_cast<int>(std::clamp(workers, 1L, 64L));
}

// The single case, a --serial batch, and a model the file does not show the mode of, as the
// model's macro runs them, but in an office of their own on a pipe of their own: one office,
// the model itself open in it.
int RunInOneOffice(const LaunchOptions& options, const fs::path& program) {
  if (options.engine == Engine::kNative) {
    if (!options.engine_checked)
      if (std::optional<std::string> refusal = MachineLaunchServices().CheckEngine(options.model)) {
        std::cerr << "corvatel-run: " << *refusal << "\n";
        return 2;
      }
    CorvatelCommand command;
    command.engine = Engine::kNative;
    command.model = options.model;
    command.pause = false;
    if (!options.audit)
      return WaitForCorvatel(StartCorvatel(program, CorvatelArguments(command), -1, -1, 0));
    // The audit's office, the model open in it as an office run has it.
    command.pipe = host::NewPipeName("audit");
    command.audit = options.audit;
    OfficeProcess office = OfficeProcess::Start(*command.pipe);
    if (Interrupted()) return 130;
    {
      auto host = LibreOfficeHost::Attach(*command.pipe);
      host::Workbook& workbook = host->OpenHidden(options.model);
      ApplyCalcSettingsOf(options.model, workbook);
    }
    int status = WaitForCorvatel(
        StartCorvatel(program, CorvatelArguments(command), -1, -1, office.pid()));
    office.Stop();
    return status;
  }
  const std::string pipe = host::NewPipeName("run");
  OfficeProcess office = OfficeProcess::Start(pipe);
  if (Interrupted()) return 130;
  {
    auto host = LibreOfficeHost::Attach(pipe);
    host::Workbook& workbook = host->OpenHidden(options.model);
    ApplyCalcSettingsOf(options.model, workbook);
    WarnOfCellsTheOfficeCannotCompute(*host, workbook, options.model);
  }
  CorvatelCommand command;
  command.pipe = pipe;
  command.pause = false;
  int status =
      WaitForCorvatel(StartCorvatel(program, CorvatelArguments(command), -1, -1, office.pid()));
  office.Stop();
  return status;
}

// The checks of a batch's start in an office of its own, on a copy of the model: nothing is
// written to the model and no run is evaluated.
int CheckInOwnOffice(const LaunchOptions& options, const fs::path& program) {
  CorvatelCommand command;
  command.data_folder = options.model.parent_path().string();
  command.check_parts = options.check_parts;
  command.worker = true;
  if (options.engine == Engine::kNative) {
    if (!options.engine_checked)
      if (std::optional<std::string> refusal = MachineLaunchServices().CheckEngine(options.model)) {
        std::cerr << "corvatel-run: " << *refusal << "\n";
        return 2;
      }
    command.engine = Engine::kNative;
    command.model = options.model;
    return WaitForCorvatel(StartCorvatel(program, CorvatelArguments(command), -1, -1, 0));
  }
  std::vector<Worker> workers;
  workers.emplace_back(ShardSpec{1, 1});
  workers[0].pipe = host::NewPipeName("check");
  int status = 130;
  try {
    LaunchServices& services = MachineLaunchServices();
    services.StartOffices(workers, options.model);
    services.ApplySettings(workers[0], options.model);
    services.WarnOfCellsTheOfficeCannotCompute(workers[0], options.model);
    command.pipe = workers[0].pipe;
    if (!Interrupted())
      status = WaitForCorvatel(
          StartCorvatel(program, CorvatelArguments(command), -1, -1, workers[0].office->pid()));
  } catch (...) {
    EndWorkers(workers);
    throw;
  }
  EndWorkers(workers);
  return status;
}

// corvatel-run --check-model: the comparison in an office of its own on a copy of `model`, in
// the program's own engine (which reads the file and starts no office), or in both; then its
// report (check/model_check.h).
int CheckModel(const fs::path& model, const std::string& date_stamp, Engine engine,
               bool both_engines) {
  auto started = std::chrono::steady_clock::now();
  if (engine == Engine::kNative && !both_engines)
    return ReportModelCheck(CompareModelWithEngine(model), model, date_stamp, started, std::cout);
  std::string pattern = (fs::temp_directory_path() / "corvatel-check-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a folder for a model copy: " +
                             std::string(std::strerror(errno)));
  fs::path folder = pattern;
  struct RemoveFolder {
    fs::path folder;
    ~RemoveFolder() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } remove_folder{folder};
  fs::path copy = folder / model.filename();
  fs::copy_file(model, copy);

  ModelComparison comparison;
  {
    OfficeProcess office = OfficeProcess::Start(host::NewPipeName("check-model"));
    {
      auto host = LibreOfficeHost::Attach(office.pipe_name());
      comparison = CompareModel(*host, host->OpenHidden(copy), model);
    }
    office.Stop();
  }
  if (both_engines) AddEngineComparison(comparison, model);
  return ReportModelCheck(comparison, model, date_stamp, started, std::cout);
}

// The environment's batch token: a Slurm submission's, or one the user set for parts run on
// several machines at once.
std::optional<std::string> TokenFromEnvironment() {
  const char* token = std::getenv(kBatchLockVariable);
  if (token == nullptr || *token == '\0') return std::nullopt;
  return std::string(token);
}

bool OfficeInstalled() {
  try {
    host::TheOffice();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The engine's choice reaches the runs' records through the environment the corvatel
// processes inherit.
void RecordEngineChoice(const std::string& reason) {
  setenv(kEngineChoiceVariable, reason.c_str(), 1);
}

// --engine auto: which engine computes the run, said on standard error. A resumed batch keeps
// the engine its checkpoint was computed by. Returns the exit status when nothing may run.
std::optional<int> ChooseEngine(LaunchOptions& options) {
  if (options.resume) {
    std::vector<fs::path> parts = ShardFiles(options.model.parent_path() / kBatchOutputFolder);
    std::optional<Engine> was;
    try {
      if (!parts.empty()) was = FingerprintEngine(ReadShardFile(parts.front()).fingerprint);
    } catch (const std::exception&) {
      // The resume itself names the file at fault.
    }
    if (was) {
      options.engine = *was;
      std::string reason = std::string("kept from the checkpoint: the batch being resumed was "
                                       "computed by ") +
                           std::string(EngineDescription(*was));
      std::cerr << "Computing with " << EngineDescription(*was)
                << ", which computed the batch being resumed" << std::endl;
      RecordEngineChoice(reason);
      return std::nullopt;
    }
  }
  EngineDecision decision = DecideEngine(CheckEngine(options.model), OfficeInstalled());
  ReturnFreedMemory();
  std::cerr << decision.lines << std::flush;
  if (!decision.refusal.empty()) {
    std::cerr << "corvatel-run: " << decision.refusal << "\n";
    return 2;
  }
  options.engine = decision.engine;
  options.engine_checked = decision.engine == Engine::kNative;
  RecordEngineChoice(decision.reason);
  return std::nullopt;
}

}  // namespace

BatchLock TakeBatchLock(const LaunchOptions& options, const std::string& what) {
  std::optional<std::string> token = TokenFromEnvironment();
  std::string holder = what;
  if (token) {
    const char* job = std::getenv("SLURM_ARRAY_JOB_ID");
    holder += job ? std::string(", for the Slurm submission of job array ") + job
                  : ", for the batch " + std::string(kBatchLockVariable) + "=" + *token;
  }
  BatchLock lock = BatchLock::Take(options.model.parent_path() / kBatchOutputFolder, holder, token,
                                   token.has_value(), std::cout);
  setenv(kBatchLockVariable, lock.token().c_str(), 1);
  return lock;
}

int Launch(const LaunchOptions& given, const fs::path& program) {
  LaunchOptions options = given;
  const fs::path output = options.model.parent_path() / kBatchOutputFolder;
  ModelPeek peek;
  if (options.mode == LaunchMode::kRun || options.mode == LaunchMode::kCheck)
    peek = PeekModel(options.model);
  std::optional<BatchLockHolder> holder;
  if (options.mode == LaunchMode::kCheck) holder = BatchLock::Holder(output);
  int default_workers = options.mode == LaunchMode::kRun && !options.workers && !options.shard
                            ? DefaultWorkers(peek.filled_rows)
                            : 1;
  LaunchPlan plan = PlanLaunch(options, peek, holder, TokenFromEnvironment(), default_workers);
  const bool runs = plan.kind == LaunchKind::kOneOffice || plan.kind == LaunchKind::kParts ||
                    plan.kind == LaunchKind::kCheckInOffice;
  if (runs && options.auto_engine) {
    if (std::optional<int> status = ChooseEngine(options)) return *status;
    if (options.audit && options.engine == Engine::kOffice) {
      std::cerr << "Nothing to audit: the office computes the run itself" << std::endl;
      options.audit.reset();
    }
  } else if (runs) {
    // The office reads the file its own way; a damaged cell it might read otherwise is refused
    // here, as the engine's check refuses it.
    if (options.engine == Engine::kOffice)
      if (std::optional<std::string> damaged = DamagedModel(options.model)) {
        std::cerr << "corvatel-run: " << *damaged << "\n";
        return 2;
      }
    RecordEngineChoice(std::string("given: --engine ") + std::string(EngineName(options.engine)));
  }
  // The model check compares the office with Excel, or the engine where no office is installed.
  if (plan.kind == LaunchKind::kCheckModel && options.auto_engine && !OfficeInstalled())
    options.engine = Engine::kNative;
  try {
    switch (plan.kind) {
      case LaunchKind::kRefuse:
        std::cerr << "corvatel-run: " << plan.refusal << "\n";
        return 2;
      case LaunchKind::kCompare:
        CompareBatches(options.compare[0], options.compare[1], std::cout);
        return 0;
      case LaunchKind::kCheckModel:
        return CheckModel(options.model, options.date_stamp, options.engine, options.both_engines);
      case LaunchKind::kMerge: {
        BatchLock lock = TakeBatchLock(options, plan.lock_what);
        // The merge ends its batch, a Slurm submission's too, whatever its outcome: the parts
        // it names are run again by a new submission.
        lock.GiveUpAtEnd();
        std::optional<std::string> workbook = MergeParts(options);
        if (!workbook) return 1;
        std::cout << "The batch workbook of the merged parts: " << *workbook << std::endl;
        return 0;
      }
      case LaunchKind::kOneOffice: {
        std::optional<BatchLock> lock;
        if (!plan.lock_what.empty()) lock.emplace(TakeBatchLock(options, plan.lock_what));
        return RunInOneOffice(options, program);
      }
      case LaunchKind::kCheckInOffice:
        return CheckInOwnOffice(options, program);
      case LaunchKind::kParts:
        return RunBatchInParts(options, program, plan.lock_what, default_workers);
      case LaunchKind::kStudy:
        return RunStudy(options, program);
    }
  } catch (const BatchLockHeld& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }
  return 2;
}

}  // namespace corvatel
