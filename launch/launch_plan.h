// What corvatel-run decides before it starts anything: from its options, what the model file
// shows of its mode, the state of the data folder's batch lock and the checkpoint an earlier
// batch left, which way the model runs, in how many parts, or why nothing runs. Plain
// functions of plain values, so that every decision is tested without an office; launch.cc
// carries the plan out.
#ifndef CORVATEL_LAUNCH_LAUNCH_PLAN_H_
#define CORVATEL_LAUNCH_LAUNCH_PLAN_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_lock.h"
#include "batch/batch_shards.h"
#include "check/engine_check.h"
#include "launch/model_peek.h"
#include "run/engine_choice.h"

namespace corvatel {

// What corvatel-run was asked to do; one of them per call.
enum class LaunchMode {
  kRun,         // the model as its file says: a single case, or a batch in parts
  kSerial,      // a batch as the model's macro runs it: one office, no parts, no checkpoint
  kMerge,       // the batch workbook from the parts' files
  kCheck,       // the checks a batch makes before its first run, and its split; no run
  kCheckModel,  // the office's or the engine's formula results (or both) against Excel's saved ones
  kCompare,     // two batch workbooks compared run by run (batch/batch_compare.h); no model
  kStudy,       // the runs of a study file as batches of copies of the model (run_study.h)
};

struct LaunchOptions {
  std::filesystem::path model;  // absolute; empty for kCompare
  std::filesystem::path study;  // kStudy: the study file, absolute
  LaunchMode mode = LaunchMode::kRun;
  // kRun only: a batch in this many parts at once, or this one part alone, and whether the
  // parts' checkpoints are kept.
  std::optional<int> workers;
  std::optional<ShardSpec> shard;
  bool resume = false;
  int check_parts = 0;     // kCheck: the parts to show
  std::string date_stamp;  // yyyymmdd, for the check's report
  std::string program;     // what the merged workbook's record names: "corvatel-run 1.0.0 (...)"
  // What computes the model (--engine): an office per part, or the program's own engine in
  // each part, with no office at all. With `auto_engine` (--engine auto, the default) the
  // engine's check of the model decides before the run starts (DecideEngine), and `engine` is
  // what it chose from then on; `engine_checked` says the check was made and passed for the
  // engine, not to be made again.
  Engine engine = Engine::kOffice;
  bool auto_engine = true;
  bool engine_checked = false;
  // kCheckModel only (--engine both): the office and the program's own engine side by side.
  bool both_engines = false;
  // --audit K: with the program's own engine, the first run and every K-th after it (a single
  // case: the case) computed in an office too, and every value it reads compared.
  std::optional<int> audit;
  // CORVATEL_HOST_TIMEOUT, read as corvatel reads it (app/run_program.h): with the program's own
  // engine and no office, also the time a batch's worker may go without finishing a run before
  // the launcher ends it (stall_watch.h).
  std::chrono::milliseconds host_timeout{600'000};
  // kCompare only (--compare A B): the two batch workbooks, A first, absolute.
  std::vector<std::filesystem::path> compare;
};

// Reads corvatel-run's arguments (after the program name). Throws std::invalid_argument
// saying what is wrong with them.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

// How a launch goes.
enum class LaunchKind {
  kRefuse,         // nothing runs; `refusal` says why
  kCheckModel,     // the model check in an office of its own, in the engine, or in both
  kMerge,          // the merge, under the batch lock
  kOneOffice,      // the model itself in one office (a single case, --serial, an unknown mode);
                   // with the program's own engine, in one corvatel and no office
  kCheckInOffice,  // corvatel --check in an office of its own (or in the program's own engine)
  kParts,          // a batch in parts at once (or one part alone, --shard), under the lock
  kCompare,        // two batch workbooks compared; no office, no lock
  kStudy,          // a study, each copy of the model a batch of its own (run_study.h)
};

struct LaunchPlan {
  LaunchKind kind = LaunchKind::kRefuse;
  std::string refusal;    // kRefuse: the line for standard error, without "corvatel-run: "
  std::string lock_what;  // kMerge, kOneOffice of --serial, kParts: what the lock names
};

// The plan from the options and what the file shows. `lock_holder` is the holder of the data
// folder's lock when another batch holds it (for --check, which takes no lock but refuses at
// once); `environment_token` the batch token of the environment (CORVATEL_BATCH_LOCK);
// `default_workers` the parts of a batch run without --workers.
LaunchPlan PlanLaunch(const LaunchOptions& options, const ModelPeek& peek,
                      const std::optional<BatchLockHolder>& lock_holder,
                      const std::optional<std::string>& environment_token, int default_workers);

// A part file an earlier batch left in _Output_Batch, and the number of parts it was one of.
struct CheckpointPart {
  std::string file;  // its name
  int count = 0;
};

// --engine auto: the program's own engine when its check lets it compute the model, the office
// otherwise; with no office installed, a model the engine does not compute is refused.
struct EngineDecision {
  Engine engine = Engine::kOffice;
  std::string lines;    // for standard error, each ending in a newline: the choice and why
  std::string reason;   // the choice and why in a few words, for the run record
  std::string refusal;  // nothing runs: why, without "corvatel-run: "
};
EngineDecision DecideEngine(const EngineVerdict& verdict, bool office_installed);

// The number of parts of a batch run whole (kParts without --shard), once the lock is held:
// --workers when given; on --resume without it, the count the checkpoint's part files were
// made with; else `default_workers`. A --resume whose --workers differs from the checkpoint's
// is refused, as is a checkpoint whose files disagree: the refusal says what resumes it.
struct PartsPlan {
  int count = 1;
  std::string refusal;  // empty: go on
};
PartsPlan PlanParts(const LaunchOptions& options, int default_workers,
                    const std::vector<CheckpointPart>& checkpoint,
                    const std::filesystem::path& output_folder);

// The command that continues a batch of `count` parts that ended early.
std::string ResumeCommand(const LaunchOptions& options, int count);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_LAUNCH_PLAN_H_
