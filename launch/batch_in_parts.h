// A batch in parts at once, each part in an office of its own (worker_office.h), their output
// relayed to one console and one progress status, then merged into the batch workbook; or one
// part alone (--shard), for another machine or a cluster task, left for a later merge.
#ifndef CORVATEL_LAUNCH_BATCH_IN_PARTS_H_
#define CORVATEL_LAUNCH_BATCH_IN_PARTS_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "batch/batch_summary.h"
#include "launch/launch.h"
#include "launch/launch_services.h"

namespace corvatel {

// Runs the batch of `options.model` in parts (or the part `options.shard` alone) with the
// corvatel program `program` on `services`, under the data folder's lock taken for `lock_what`; the
// parts are counted by PlanParts (launch_plan.h). The launcher's exit status: 0 merged (or the part
// done), 1 a part failed or the merge did (the finished rows saved, and how to go on said),
// 2 nothing run, 130 interrupted. Throws BatchLockHeld when another batch holds the lock.
int RunBatchInParts(const LaunchOptions& options, const std::filesystem::path& program,
                    const std::string& lock_what, int default_workers,
                    LaunchServices& services = MachineLaunchServices());

// The batch workbook merged from the parts' files of `options.model`'s data folder; none when
// the merge failed, which is said on standard error. The batch's summary goes into `summary`
// where given (batch/batch_summary.h), its wall time counted from `started`.
std::optional<std::string> MergeParts(
    const LaunchOptions& options, BatchSummary* summary = nullptr,
    std::optional<std::chrono::steady_clock::time_point> started = std::nullopt);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_BATCH_IN_PARTS_H_
