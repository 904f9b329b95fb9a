#include "batch/batch_workbook.h"

#include <chrono>
#include <stdexcept>

#include "batch/batch_charts.h"
#include "batch/batch_csv.h"
#include "batch/batch_record.h"
#include "reports/report_workbook.h"
#include "run/data_folder.h"
#include "run/run_record.h"

namespace corvatel {

namespace fs = std::filesystem;

void WriteBatchWorkbook(const fs::path& path, const std::vector<BatchResultRow>& rows,
                        const fs::path& keep_earlier_as) {
  ReportWorkbook book(path);
  if (!keep_earlier_as.empty()) book.KeepEarlierAs(keep_earlier_as);
  book.OutSheet3(BatchResultsTable(rows), "Batch_output");
  book.Save();
}

namespace {

// The batch workbook `workbook`'s record, charts workbook and CSV.
std::vector<fs::path> BatchFiles(const fs::path& workbook) {
  return {workbook, BatchCompanionPath(workbook, "record", ".json"),
          BatchCompanionPath(workbook, "charts", ".xlsx"), BatchCsvPath(workbook)};
}

void ReportKept(const EarlierOutputs& earlier, const fs::path& path, std::ostream& out) {
  if (std::string line = earlier.Line(path); !line.empty()) out << line << std::endl;
}

}  // namespace

BatchOutputs WriteBatchResults(const std::string& data_folder_rev, const std::string& TimeOut,
                               const std::vector<BatchResultRow>& rows, std::ostream& out) {
  fs::path folder = fs::path(data_folder_rev).make_preferred() / kBatchOutputFolder;
  fs::path path = folder / BatchReportName(TimeOut);
  EarlierOutputs earlier(BatchFiles(path));
  try {
    WriteBatchWorkbook(path, rows, earlier.KeptName(path));
    ReportKept(earlier, path, out);
  } catch (const std::runtime_error& e) {
    std::string failure = e.what();
    std::tm now = LocalTime(std::chrono::system_clock::now());
    fs::path other = TimedName(path, now, FreeNumber(BatchFiles(path), now));
    try {
      WriteBatchWorkbook(other, rows);
    } catch (const std::runtime_error& second) {
      throw std::runtime_error(failure +
                               "; nor could the results be written instead: " + second.what());
    }
    out << "The batch workbook could not be written (" << failure << "); the results are in "
        << other.string() << std::endl;
    // Its record and charts go beside it: the earlier batch's stay as they are.
    return {other, EarlierOutputs()};
  }
  return {path, earlier};
}

BatchSummary WriteBatchCompanions(const BatchOutputs& written, const std::vector<ShardRow>& runs,
                                  const std::string& program, std::ostream& out,
                                  std::optional<std::chrono::steady_clock::time_point> started,
                                  const std::vector<std::string>& warnings) {
  const fs::path& workbook = written.workbook;
  BatchSummary summary = SummarizeBatch(runs);
  summary.files = BatchFiles(workbook);
  if (started)
    summary.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *started).count();
  fs::path record = BatchCompanionPath(workbook, "record", ".json");
  WriteRecordFile(record,
                  BatchRecordJson(runs, program, workbook.filename().string(), SummaryJson(summary),
                                  warnings),
                  written.earlier.KeptName(record));
  ReportKept(written.earlier, record, out);
  fs::path charts = BatchCompanionPath(workbook, "charts", ".xlsx");
  WriteChartsWorkbook(charts, BatchCharts(runs), written.earlier.KeptName(charts));
  ReportKept(written.earlier, charts, out);
  // Its earlier file is kept with the others, without a line: the console keeps the lines it had.
  fs::path csv = BatchCsvPath(workbook);
  WriteBatchCsv(csv, runs, written.earlier.KeptName(csv));
  return summary;
}

std::string IncompleteBatchReportName(const std::string& TimeOut) {
  std::string name = BatchReportName(TimeOut);
  return name.substr(0, name.size() - std::string(".xlsx").size()) + "_incomplete.xlsx";
}

}  // namespace corvatel
