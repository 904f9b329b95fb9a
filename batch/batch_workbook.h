// The batch workbook, "_Output_Batch/Batch_output_<yyyymmdd>.xlsx", and the files beside it, as
// the serial batch and the merge write them: the workbook under its name or, where that cannot
// be written, under its name with the time of writing added (io/earlier_outputs.h); the batch
// record, the charts workbook and the CSV beside it (batch_record.h, batch_charts.h,
// batch_csv.h); and the workbook of
// the rows finished before a failure, "Batch_output_<yyyymmdd>_incomplete.xlsx", which a later
// one of the same batch replaces. An earlier batch's workbook, record and charts of the same
// names are kept together under the time its workbook was written, its CSV with them.
#ifndef CORVATEL_BATCH_BATCH_WORKBOOK_H_
#define CORVATEL_BATCH_BATCH_WORKBOOK_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_results.h"
#include "batch/batch_summary.h"
#include "io/earlier_outputs.h"

namespace corvatel {

// Writes `rows` as the batch's table, the one sheet "Batch_output", into the workbook at `path`,
// an earlier file there replaced, or kept as `keep_earlier_as`. Throws std::runtime_error
// naming the file where it cannot be written.
void WriteBatchWorkbook(const std::filesystem::path& path, const std::vector<BatchResultRow>& rows,
                        const std::filesystem::path& keep_earlier_as = {});

// The batch workbook as written, and the earlier batch's files its name meant to keep.
struct BatchOutputs {
  std::filesystem::path workbook;
  EarlierOutputs earlier;
};

// Writes the batch workbook of `TimeOut` into the "_Output_Batch" folder of `data_folder_rev`,
// keeping an earlier one of that name, with a line on `out` naming both; or where it cannot be
// written there (on Windows: the day's earlier one still open in Excel) under its name with the
// time of writing added, with a line on `out` giving both, so that a batch's hours of runs are
// not lost over it. Throws std::runtime_error where neither can be written.
BatchOutputs WriteBatchResults(const std::string& data_folder_rev, const std::string& TimeOut,
                               const std::vector<BatchResultRow>& rows, std::ostream& out);

// The batch record, the charts workbook and the CSV of `runs` (serial order) beside the batch
// workbook `written` (batch_csv.h), the earlier batch's kept as its workbook was, with a line
// on `out` for each earlier record and charts workbook kept; `program` names the program that
// writes them in the record, which keeps the batch's `warnings` (BatchRecordJson). Returns the
// batch's summary (batch_summary.h) with every file written and, where `started` is given, the
// wall time since, which the record holds too.
BatchSummary WriteBatchCompanions(
    const BatchOutputs& written, const std::vector<ShardRow>& runs, const std::string& program,
    std::ostream& out,
    std::optional<std::chrono::steady_clock::time_point> started = std::nullopt,
    const std::vector<std::string>& warnings = {});

// The file name the results of a batch ended by a host failure are saved under:
// "Batch_output_20200625_incomplete.xlsx".
std::string IncompleteBatchReportName(const std::string& TimeOut);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_WORKBOOK_H_
