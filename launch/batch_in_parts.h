// A batch in parts at once, each part in an office of its own (worker_office.h), their output
// relayed to one console and one progress status, then merged into the batch workbook; or one
// part alone (--shard), for another machine or a cluster task, left for a later merge.
#ifndef CORVATEL_LAUNCH_BATCH_IN_PARTS_H_
#define CORVATEL_LAUNCH_BATCH_IN_PARTS_H_

#include <filesystem>

#include "launch/launch.h"

namespace corvatel {

// Runs `count` parts of the batch of `options.model` (or the part `options.shard` alone) with
// the corvatel program `program`. The launcher's exit status: 0 merged (or the part done), 1 a
// part failed or the merge did (the finished rows saved, and how to go on said), 2 nothing run,
// 130 interrupted.
int RunBatchInParts(const LaunchOptions& options, const std::filesystem::path& program, int count);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_BATCH_IN_PARTS_H_
