#include "launch/batch_in_parts.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_lock.h"
#include "batch/batch_run.h"
#include "launch/corvatel_process.h"
#include "launch/output_relay.h"
#include "launch/worker_office.h"
#include "host/libreoffice/pipe_name.h"
#include "run/processing_time.h"
#include "run/progress_report.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int RunBatchInParts(const LaunchOptions& options, const fs::path& program, int count) {
  const bool show_progress = ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
  const fs::path data_folder = options.model.parent_path();
  const fs::path output = data_folder / "_Output_Batch";
  const bool whole = !options.shard;  // all parts here, then merged
  double start = Now();
  if (whole) std::cout << "Processing starts..." << std::endl;
  // Before anything of an earlier batch is touched: its part files may be another batch's,
  // running now.
  std::optional<BatchLock> lock;
  try {
    lock.emplace(TakeBatchLock(options, whole ? "corvatel-run --workers " + std::to_string(count)
                                              : "corvatel-run --shard " +
                                                    std::to_string(options.shard->index) + "/" +
                                                    std::to_string(options.shard->count)));
  } catch (const BatchLockHeld& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }

  std::vector<Worker> workers;
  if (options.shard) {
    workers.emplace_back(*options.shard);
  } else {
    std::vector<fs::path> earlier = ShardFiles(output);
    for (const fs::path& file : earlier) {
      if (!options.resume) continue;
      ShardFile part = ReadShardFile(file);
      if (part.shard.count != count) {
        std::cerr << "corvatel-run: the checkpoint in " << output.string() << " splits the batch "
                  << "into " << part.shard.count << " parts (" << file.filename().string()
                  << "); resume it with --workers " << part.shard.count << "\n";
        return 2;
      }
    }
    if (!options.resume && !earlier.empty()) {
      for (const fs::path& file : earlier) fs::remove(file);
      std::cout << "Starting afresh: the earlier checkpoint (" << earlier.size()
                << (earlier.size() == 1 ? " part file" : " part files") << " in " << output.string()
                << ") is replaced" << std::endl;
    }
    for (int k = 1; k <= count; ++k) workers.emplace_back(ShardSpec{k, count});
  }
  for (size_t i = 0; i < workers.size(); ++i)
    workers[i].pipe = host::NewPipeName(std::to_string(i + 1));

  // One status for all the workers, from the progress lines they send; a part run alone
  // (--shard) shows its own.
  std::optional<ProgressReport> report;
  std::optional<ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (whole && show_progress) {
    report.emplace(std::cerr, isatty(STDERR_FILENO) ? ProgressStyle::kLive : ProgressStyle::kLines,
                   [] { return Now(); });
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
    StartWorkerOffices(workers, options.model);
    WarnOfCellsTheOfficeCannotCompute(workers[0], options.model);
    if (!Interrupted()) {
      for (Worker& worker : workers) {
        std::vector<std::string> args = {
            "--pipe",
            worker.pipe,
            "--data-folder",
            data_folder.string(),
            "--shard",
            std::to_string(worker.shard.index) + "/" + std::to_string(worker.shard.count)};
        if (options.resume) args.push_back("--resume");
        args.push_back(whole ? "--worker" : "--no-pause");
        int out[2] = {-1, -1}, err[2] = {-1, -1};
        if (whole && (pipe(out) != 0 || pipe(err) != 0))
          throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
        worker.pid = StartCorvatel(program, args, out[1], err[1]);
        if (whole) {
          close(out[1]);
          close(err[1]);
          worker.out = out[0];
          worker.err = err[0];
        }
      }
      RelayWorkerOutput(workers, report ? &*report : nullptr);
      for (Worker& worker : workers) worker.status = WaitForCorvatel(worker.pid);
    }
  } catch (const std::exception& e) {
    if (report) report->Finish();
    for (Worker& worker : workers)
      if (worker.pid > 0) kill(worker.pid, SIGTERM);
    for (Worker& worker : workers)
      if (worker.pid > 0) WaitForCorvatel(worker.pid);
    EndWorkers(workers);
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }
  EndWorkers(workers);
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
              << ")" << (saved.empty() ? "" : "; " + saved) << "; corvatel-run --resume "
              << (options.workers ? "--workers " + std::to_string(count) + " " : "")
              << options.model.string() << " continues it\n";
    return Interrupted() ? 130 : 1;
  }
  try {
    MergeBatch(data_folder.string(), std::cout, options.program);
  } catch (const std::exception& e) {
    std::cerr << "Error during merging the batch's parts: " << e.what() << "\n";
    return 1;
  }
  for (const fs::path& file : ShardFiles(output)) fs::remove(file);
  std::cout << ProcessingTimeLine(Now() - start) << std::endl;
  return 0;
}

}  // namespace corvatel
