#include "launch/batch_in_parts.h"

#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/batch_checkpoint.h"
#include "batch/batch_lock.h"
#include "batch/batch_merge.h"
#include "batch/batch_record.h"
#include "batch/batch_run.h"
#include "batch/corvatel_command.h"
#include "launch/corvatel_process.h"
#include "launch/output_relay.h"
#include "launch/stall_watch.h"
#include "launch/worker_office.h"
#include "run/data_folder.h"
#include "run/processing_time.h"
#include "run/progress_report.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The time a watched worker asked to end has before it is killed.
constexpr double kEndGrace_s = 10;

// CORVATEL_PROGRESS=on in the environment the workers inherit, while they are started.
class ProgressForWorkers {
 public:
  ProgressForWorkers() {
    if (const char* value = std::getenv("CORVATEL_PROGRESS")) was_ = value;
    setenv("CORVATEL_PROGRESS", "on", 1);
  }
  ~ProgressForWorkers() {
    if (was_)
      setenv("CORVATEL_PROGRESS", was_->c_str(), 1);
    else
      unsetenv("CORVATEL_PROGRESS");
  }
  ProgressForWorkers(const ProgressForWorkers&) = delete;
  ProgressForWorkers& operator=(const ProgressForWorkers&) = delete;

 private:
  std::optional<std::string> was_;
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// The line of a worker that stopped, as the launcher ends it.
void SayStallStep(const Worker& worker, int count, double silent_s, StallWatch::Step step,
                  ProgressReport* report) {
  if (report) report->Clear();
  std::cerr << "corvatel-run: part " << worker.shard.index << " of " << count << " (process "
            << worker.pid << ") "
            << (step == StallWatch::Step::kEnd
                    ? "has finished no run for " + Seconds(silent_s) +
                          " seconds (CORVATEL_HOST_TIMEOUT); it is ended"
                    : "did not end within " + Seconds(kEndGrace_s) +
                          " seconds of being asked to; it is killed")
            << std::endl;
  if (report) report->Redraw();
}

}  // namespace

std::optional<std::string> MergeParts(
    const LaunchOptions& options, BatchSummary* summary,
    std::optional<std::chrono::steady_clock::time_point> started) {
  try {
    return MergeBatch(options.model.parent_path().string(), std::cout, options.program, summary,
                      started);
  } catch (const std::exception& e) {
    std::cerr << "corvatel-run: the batch's parts could not be merged: " << e.what() << "\n";
    return std::nullopt;
  }
}

// The audits of a batch's runs, from its record: one line on standard error; 1 when an audited
// run differs, whose lines the part said as it ran.
int ReportAudits(const fs::path& record) {
  nlohmann::json runs;
  try {
    runs = nlohmann::json::parse(std::ifstream(record)).at("runs");
  } catch (const std::exception& e) {
    std::cerr << "corvatel-run: the audits cannot be read from " << record.string() << ": "
              << e.what() << "\n";
    return 1;
  }
  std::vector<std::string> audited, differ;
  for (const nlohmann::json& run : runs) {
    if (!run.contains("audit")) continue;
    const nlohmann::json& id = run["RunID"];
    std::string name = "RunID " + (id.is_string() ? id.get<std::string>() : id.dump());
    audited.push_back(name);
    if (run["audit"] != "equal") differ.push_back(name);
  }
  auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  std::cerr << "Audit: " << audited.size() << (audited.size() == 1 ? " run" : " runs")
            << " computed in the office too (" << joined(audited) << "): "
            << (differ.empty() ? std::string("the office agrees with the program's own engine")
                               : std::to_string(differ.size()) + " differ (" + joined(differ) +
                                     "); their records in " + record.string() + " say where")
            << std::endl;
  return differ.empty() ? 0 : 1;
}

int RunBatchInParts(const LaunchOptions& options, const fs::path& program,
                    const std::string& lock_what, int default_workers, LaunchServices& services) {
  const bool show_progress = ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
  const fs::path data_folder = options.model.parent_path();
  const fs::path output = data_folder / kBatchOutputFolder;
  const bool whole = !options.shard;  // all parts here, then merged
  const bool native = options.engine == Engine::kNative;
  double start = Now();
  const auto started = std::chrono::steady_clock::now();
  if (whole) std::cout << "Processing starts..." << std::endl;
  // A model the program's own engine cannot compute as Excel does is refused before anything
  // of the batch is touched.
  if (native && !options.engine_checked)
    if (std::optional<std::string> refusal = services.CheckEngine(options.model)) {
      std::cerr << "corvatel-run: " << *refusal << "\n";
      return 2;
    }
  // Before anything of an earlier batch is touched: its part files may be another batch's,
  // running now.
  BatchLock lock = TakeBatchLock(options, lock_what);

  std::vector<Worker> workers;
  int count = 1;
  if (options.shard) {
    workers.emplace_back(*options.shard);
  } else {
    std::vector<fs::path> earlier = ShardFiles(output);
    std::vector<CheckpointPart> checkpoint;
    if (options.resume)
      for (const fs::path& file : earlier)
        checkpoint.push_back({file.filename().string(), ReadShardFile(file).shard.count});
    PartsPlan parts = PlanParts(options, default_workers, checkpoint, output);
    if (!parts.refusal.empty()) {
      std::cerr << "corvatel-run: " << parts.refusal << "\n";
      return 2;
    }
    count = parts.count;
    if (!options.resume && !earlier.empty()) {
      for (const fs::path& file : earlier) fs::remove(file);
      std::cout << "Starting afresh: the earlier checkpoint (" << earlier.size()
                << (earlier.size() == 1 ? " part file" : " part files") << " in " << output.string()
                << ") is replaced" << std::endl;
    }
    for (int k = 1; k <= count; ++k) workers.emplace_back(ShardSpec{k, count});
  }
  // An office per part; with the program's own engine only for an audit.
  const bool offices = !native || options.audit;
  // The program's own engine alone: nothing else bounds a worker that stops. A run an office
  // computes is bounded by the corvatel's watchdog over each of the office's calls.
  const bool watched = whole && !offices;
  if (offices)
    for (size_t i = 0; i < workers.size(); ++i)
      workers[i].pipe = services.NewPipeName(std::to_string(i + 1));

  // One status for all the workers, from the progress lines they send; a part run alone
  // (--shard) shows its own.
  std::optional<ProgressReport> report;
  std::optional<ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (whole && show_progress) {
    report.emplace(std::cerr, isatty(STDERR_FILENO) ? ProgressStyle::kLive : ProgressStyle::kLines,
                   [] { return Now(); });
    report->ExpectParts(workers.size());
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) {
      clearing.emplace(plain_out, *report);
      std::cout.rdbuf(&*clearing);
    }
  }
  struct PutBack {
    std::optional<ProgressReport>& report;
    std::streambuf* out;
    ~PutBack() {
      if (report) report->Finish();
      std::cout.flush();
      std::cout.rdbuf(out);
    }
  } put_back{report, plain_out};

  try {
    if (offices) {
      services.StartOffices(workers, options.model);
      // Every office computes under the file's settings: a part computed under others than the
      // first would differ from the same runs done serially.
      for (Worker& worker : workers) services.ApplySettings(worker, options.model);
      if (!native) services.WarnOfCellsTheOfficeCannotCompute(workers[0], options.model);
    }
    if (!Interrupted()) {
      // A watched worker sends its progress lines even when no progress is shown: they are how
      // the launcher sees it go on.
      std::optional<ProgressForWorkers> progress_for_workers;
      if (watched && !show_progress) progress_for_workers.emplace();
      for (Worker& worker : workers) {
        CorvatelCommand command;
        if (native) {
          command.engine = Engine::kNative;
          command.model = options.model;
          command.audit = options.audit;
        }
        if (offices) command.pipe = worker.pipe;
        command.data_folder = data_folder.string();
        command.batch.shard = worker.shard;
        command.batch.resume = options.resume;
        // A worker of this launcher does not pause; a part run alone is told not to.
        if (whole)
          command.worker = true;
        else
          command.pause = false;
        // The launcher's ends go into the worker as soon as they are made, so that the
        // relay or EndWorkers closes them whatever fails after.
        int out[2] = {-1, -1}, err[2] = {-1, -1};
        if (whole) {
          OpenOutputPipe(out);
          worker.out = out[0];
          try {
            OpenOutputPipe(err);
          } catch (...) {
            close(out[1]);
            throw;
          }
          worker.err = err[0];
        }
        try {
          worker.pid =
              services.StartCorvatel(program, CorvatelArguments(command), out[1], err[1], worker);
        } catch (...) {
          if (whole) {
            close(out[1]);
            close(err[1]);
          }
          throw;
        }
        if (whole) {
          close(out[1]);
          close(err[1]);
        }
      }
      if (watched) {
        StallWatch watch(workers.size(), options.host_timeout.count() / 1000.0, kEndGrace_s, Now());
        RelayWatch relay_watch{watch, Now,
                               [&](Worker& worker, size_t k, StallWatch::Step step) {
                                 SayStallStep(worker, count, watch.Silent(k, Now()), step,
                                              report ? &*report : nullptr);
                                 if (step == StallWatch::Step::kEnd)
                                   services.EndCorvatel(worker.pid);
                                 else
                                   services.KillCorvatel(worker.pid);
                               }};
        RelayWorkerOutput(workers, report ? &*report : nullptr, &relay_watch);
      } else {
        RelayWorkerOutput(workers, report ? &*report : nullptr);
      }
      for (Worker& worker : workers) worker.status = services.WaitForCorvatel(worker.pid);
    }
  } catch (const std::exception& e) {
    if (report) report->Finish();
    for (Worker& worker : workers)
      if (worker.pid > 0) services.EndCorvatel(worker.pid);
    for (Worker& worker : workers)
      if (worker.pid > 0) services.WaitForCorvatel(worker.pid);
    services.EndWorkers(workers);
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }
  services.EndWorkers(workers);
  if (report) report->Finish();

  if (!whole) return Interrupted() ? 130 : workers.front().status;
  std::string failed;
  for (const Worker& worker : workers)
    if (worker.status != 0)
      failed += (failed.empty() ? "" : ", ") + std::to_string(worker.shard.index);
  if (Interrupted() || !failed.empty()) {
    std::string saved;
    try {
      saved = SaveUnmergedRows(data_folder.string());
    } catch (const std::exception& e) {
      saved = std::string("the finished rows could not be saved: ") + e.what();
    }
    std::cerr << "corvatel-run: the batch ended early ("
              << (Interrupted() ? std::string("interrupted")
                                : (failed.find(',') == std::string::npos ? "part " : "parts ") +
                                      failed + " of " + std::to_string(count) + " failed")
              << ")" << (saved.empty() ? "" : "; " + saved) << "; " << ResumeCommand(options, count)
              << " continues it\n";
    return Interrupted() ? 130 : 1;
  }
  BatchSummary summary;
  std::optional<std::string> workbook = MergeParts(options, &summary, started);
  if (!workbook) return 1;
  for (const fs::path& file : ShardFiles(output)) fs::remove(file);
  std::cout << ProcessingTimeLine(Now() - start) << std::endl;
  summary.wall_seconds = Now() - start;
  std::cerr << SummaryText(summary) << std::flush;
  if (options.audit) return ReportAudits(BatchCompanionPath(*workbook, "record", ".json"));
  return 0;
}

}  // namespace corvatel
