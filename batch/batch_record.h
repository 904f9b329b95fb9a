// The record of a batch, "_Output_Batch/Batch_record_<yyyymmdd>.json" beside the batch
// workbook: one entry per run of the batch in serial order, whichever process evaluated it
// (the whole batch in one process, a worker, a shard on a cluster node, a resumed part). An
// entry names the run (its place in the serial order counted from 1, which is its row of the
// batch workbook less one; its batchInputs row, RunID, case and technology) and holds what the
// record of a single case holds (run_record.h): the program and host that evaluated it, the SHA-256
// and size of every file it read, the Inputs cells as the run had them, its start and end, its
// seconds in the host and in the program, and its outcome: evaluated, not evaluated with the
// reason, or failed with the message. The process that evaluates a run makes its entry as the
// run ends; a part's file carries it (batch_checkpoint.h) until the merge writes the record.
#ifndef CORVATEL_BATCH_BATCH_RECORD_H_
#define CORVATEL_BATCH_BATCH_RECORD_H_

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_table.h"
#include "host/cell_value.h"
#include "run/run_context.h"

namespace corvatel {

// When a run started: the time its entry gives, and the clocks its seconds are counted from.
struct RunClock {
  std::chrono::system_clock::time_point started;
  std::chrono::steady_clock::time_point start;
  double host_seconds = 0;  // the host's total when the run started
};

// The entries of the runs a process evaluates.
class BatchRecordEntries {
 public:
  // Keeps the Inputs cells start-up read (context.recorder's; none without a recorder), which
  // every entry starts from.
  // REQUIRES: made before the first run, while the recorder holds only what start-up read.
  BatchRecordEntries(const RunContext& context, const BatchTable& table);

  RunClock StartClock() const;

  // The run's entry: who it is, then what the record of a single case holds. Its Inputs cells
  // are those start-up read, with the cells the run writes as it wrote them, followed by the
  // rate of each year of its passes (a run not evaluated wrote none). `outcome` is
  // "evaluated", "not evaluated" or "failed"; `reason` says why not evaluated, or the failure.
  nlohmann::ordered_json Entry(const BatchCase& c, const BatchRun& run, const RunClock& clock,
                               const std::string& outcome, const std::string& reason,
                               const std::string& audit = "") const;

 private:
  const RunContext& context_;
  const BatchTable& table_;
  std::vector<std::pair<std::string, cells::Value>> startup_cells_;
};

// A companion file's name beside the batch workbook `workbook`:
// ("Batch_output_20200625.xlsx", "record", ".json") -> "Batch_record_20200625.json";
// a workbook with a time added ("..._143205.xlsx") gives a companion with the same time.
std::filesystem::path BatchCompanionPath(const std::filesystem::path& workbook,
                                         const std::string& kind, const std::string& extension);

// The batch record as JSON text: the program that wrote it, the batch workbook's name, the
// batch's `summary` where one is given (batch_summary.h), and the entries of `runs` (in serial
// order); a run without an entry (evaluated by a program that kept none) is listed with its
// place and row and "record": null. The batch's `warnings` (the lines it printed before its
// first run of what it does not read) are kept as "warnings", where there are any.
std::string BatchRecordJson(const std::vector<ShardRow>& runs, const std::string& program,
                            const std::string& workbook_name,
                            const nlohmann::ordered_json& summary = nullptr,
                            const std::vector<std::string>& warnings = {});

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_RECORD_H_
