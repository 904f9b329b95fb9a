// The record of a batch, "_Output_Batch/Batch_record_<yyyymmdd>.json" beside the batch
// workbook: one entry per run of the batch in serial order, whichever process evaluated it
// (the whole batch in one process, a worker, a shard on a cluster node, a resumed part). An
// entry names the run (its place in the serial order counted from 1, which is its row of the
// batch workbook less one; its batchInputs row, RunID, case and technology) and holds what the
// record of a single case holds (run_record.h): the program and host that evaluated it, the SHA-256
// and size of every file it read, the Inputs cells as the run had them, its start and end, its
// seconds in the host and in the program, and its outcome: evaluated, not evaluated with the
// reason, or failed with the message.
#ifndef CORVATEL_BATCH_BATCH_RECORD_H_
#define CORVATEL_BATCH_BATCH_RECORD_H_

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"

namespace corvatel {

// A companion file's name beside the batch workbook `workbook`:
// ("Batch_output_20200625.xlsx", "record", ".json") -> "Batch_record_20200625.json";
// a numbered workbook ("..._2.xlsx") gives a numbered companion.
std::filesystem::path BatchCompanionPath(const std::filesystem::path& workbook,
                                         const std::string& kind, const std::string& extension);

// The batch record as JSON text: the program that wrote it, the batch workbook's name, and
// the entries of `runs` (in serial order); a run without an entry (evaluated by a program that
// kept none) is listed with its place and row and "record": null.
std::string BatchRecordJson(const std::vector<ShardRow>& runs, const std::string& program,
                            const std::string& workbook_name);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_RECORD_H_
