// The merge of a batch evaluated in parts: the batch's rows in serial order from its parts'
// files (batch_checkpoint.h), checked to make one whole batch whose files have not changed since,
// and written as the serial batch would have written them (batch_workbook.h). While the parts
// cannot be merged, the rows they hold so far can still be saved.
#ifndef CORVATEL_BATCH_BATCH_MERGE_H_
#define CORVATEL_BATCH_BATCH_MERGE_H_

#include <chrono>
#include <cstddef>
#include <optional>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_results.h"
#include "batch/batch_summary.h"

namespace corvatel {

// The batch's rows in serial order from the part files in `output_folder`. Refuses, with a
// std::runtime_error naming the files and what is wrong: no part file at all, a file that
// cannot be read, files of different batches (fingerprints) or splits, a part missing, a part
// present twice, an incomplete part, and a batch whose model or input files in `data_folder`
// changed since its parts were evaluated.
struct MergedBatch {
  std::string TimeOut;  // the earliest date stamp of the parts
  size_t parts = 0;
  std::vector<BatchResultRow> rows;
  std::vector<int> without_results;  // sheet rows, in serial order
  std::vector<ShardRow> runs;        // every run, in serial order
};
MergedBatch MergeShardFiles(const std::filesystem::path& data_folder,
                            const std::filesystem::path& output_folder);

// Builds the batch workbook of the model in `data_folder` from its parts' files, as the serial
// batch would have written it, with its record and charts beside it (`program` names the
// merging program in the record), and prints the "Runs without results" line of the batch.
// Returns the workbook's path, and the batch's summary into `summary` where given, its wall
// time counted from `started`. Throws std::runtime_error naming what keeps the parts from
// being merged. The batch's "Batch_output_<date>_incomplete.xlsx" of the same date, which an
// interruption left (SaveUnmergedRows), is removed, with a line naming it.
std::string MergeBatch(
    const std::string& data_folder, std::ostream& out, const std::string& program,
    BatchSummary* summary = nullptr,
    std::optional<std::chrono::steady_clock::time_point> started = std::nullopt);

// Writes the rows the parts' files hold so far, in serial order, as
// "Batch_output_<date>_incomplete.xlsx" beside the batch workbook, and says so ("the result
// rows of the 7 runs finished are in ..."); "" when they hold none.
std::string SaveUnmergedRows(const std::string& data_folder);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_MERGE_H_
