// The batch results as CSV, "_Output_Batch/Batch_output_<yyyymmdd>.csv" beside the batch
// workbook and named after it (a workbook with a time added gives a CSV with the same time):
// one line per run in the workbook's order, the run's inputs as batchInputs holds them, then
// its 55 result fields under the workbook's names (io/csv_writer.h for the format).
//
// The input columns are those a run reads, in this order, each under its batchInputs header:
// "RunID", the four case keys, the 42 Inputs columns (run/inputs_tab.h), "Weather File Name",
// then "preRate_1" ... and "postRate_1" ... up to year 31, as far as the table has them.
// The RunID therefore comes twice: as the table holds it (first column) and as the result's
// field "RunID" (pandas names the second "RunID.1").
#ifndef CORVATEL_BATCH_BATCH_CSV_H_
#define CORVATEL_BATCH_BATCH_CSV_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_checkpoint.h"
#include "batch/batch_table.h"

namespace corvatel {

// The input columns of `table`, in the CSV's order. A header the run needs only as a year's
// rate and that stands in two columns is left out (the run that reads it says why).
std::vector<std::string> BatchInputHeaders(const BatchTable& table);

// The cells of `row` under each of `headers`, as the table holds them.
std::vector<std::pair<std::string, cells::Value>> BatchRunInputs(
    const BatchTable& table, const BatchRow& row, const std::vector<std::string>& headers);

// "Batch_output_20200625.csv" beside "Batch_output_20200625.xlsx".
std::filesystem::path BatchCsvPath(const std::filesystem::path& workbook);

// Writes the CSV of `runs` (the workbook's order) into `path` whole, an earlier file there
// replaced, or kept as `keep_earlier_as`. The input columns are those of the first run that
// carries its inputs. Throws std::runtime_error naming the file.
void WriteBatchCsv(const std::filesystem::path& path, const std::vector<ShardRow>& runs,
                   const std::filesystem::path& keep_earlier_as = {});

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_CSV_H_
