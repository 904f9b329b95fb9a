// The summary at the end of a batch, on standard error after the timing line and in the batch
// record: how many runs were evaluated, failed or not evaluated (with the batchInputs rows of
// the last two), what computed them, the wall time, the minimum, median and maximum over the
// evaluated runs of the headline results (year-1 bill savings, the cost tests' benefit-cost
// ratios, the average payback), and every file the batch wrote. Standard output is left to
// the program's progress lines.
#ifndef CORVATEL_BATCH_BATCH_SUMMARY_H_
#define CORVATEL_BATCH_BATCH_SUMMARY_H_

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"

namespace corvatel {

// The result fields the summary spreads, with the decimals it shows them with.
struct HeadlineField {
  size_t field;  // in kBatchColumns
  int decimals;
};
extern const std::vector<HeadlineField> kHeadlineFields;

struct HeadlineSpread {
  std::string name;  // the field's name in the batch workbook
  int decimals = 2;
  size_t runs = 0;  // the evaluated runs whose field holds a number
  double minimum = 0, median = 0, maximum = 0;
};

struct BatchSummary {
  size_t runs = 0;
  size_t evaluated = 0;
  std::vector<int> failed;         // batchInputs rows, in the workbook's order
  std::vector<int> not_evaluated;  // batchInputs rows; with `failed`, the runs without results
  std::vector<std::string> engines;  // the hosts the runs' records name, each once
  std::optional<double> wall_seconds;
  std::vector<HeadlineSpread> headlines;
  std::vector<std::filesystem::path> files;
};

// The summary of `runs` (the workbook's order). A run without results whose record does not
// say it failed counts as not evaluated. The median of an even count is the mean of the two
// middle values. Leaves wall_seconds and files to the caller.
BatchSummary SummarizeBatch(const std::vector<ShardRow>& runs);

// The summary's lines, each ending in a newline:
//   Summary: 14 runs, 12 evaluated, 1 failed (batchInputs row 9), 1 not evaluated (batchInputs row 4)
//   Computed by: the program's own engine
//   Wall time: 12.3 seconds
//   Over the 12 runs evaluated: minimum, median, maximum
//     Yr1_TotalBillSavings: 310.25, 512.00, 880.10
//     PCT Ratio: 0.812, 1.104, 1.530 (10 runs)
//   Files written:
//     /data/_Output_Batch/Batch_output_20200625.xlsx
std::string SummaryText(const BatchSummary& summary);

// The summary as the batch record's "summary" member.
nlohmann::ordered_json SummaryJson(const BatchSummary& summary);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_SUMMARY_H_
