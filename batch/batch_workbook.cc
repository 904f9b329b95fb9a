#include "batch/batch_workbook.h"

#include <stdexcept>

#include "batch/batch_charts.h"
#include "batch/batch_record.h"
#include "reports/report_workbook.h"
#include "run/data_folder.h"
#include "run/run_record.h"

namespace corvatel {

namespace fs = std::filesystem;

void WriteBatchWorkbook(const fs::path& path, const std::vector<BatchResultRow>& rows) {
  ReportWorkbook book(path);
  book.OutSheet3(BatchResultsTable(rows), "Batch_output");
  book.Save();
}

fs::path WriteBatchResults(const std::string& data_folder_rev, const std::string& TimeOut,
                           const std::vector<BatchResultRow>& rows, std::ostream& out) {
  fs::path folder = fs::path(data_folder_rev).make_preferred() / kBatchOutputFolder;
  fs::path path = folder / BatchReportName(TimeOut);
  try {
    WriteBatchWorkbook(path, rows);
  } catch (const std::runtime_error& e) {
    std::string failure = e.what();
    fs::path other;
    for (int n = 2; n < 100 && other.empty(); ++n) {
      fs::path candidate = path;
      candidate.replace_extension().concat("_" + std::to_string(n) + ".xlsx");
      if (!fs::exists(candidate)) other = candidate;
    }
    if (other.empty()) throw;
    try {
      WriteBatchWorkbook(other, rows);
    } catch (const std::runtime_error& second) {
      throw std::runtime_error(failure +
                               "; nor could the results be written instead: " + second.what());
    }
    out << "The batch workbook could not be written (" << failure << "); the results are in "
        << other.string() << std::endl;
    return other;
  }
  return path;
}

void WriteBatchCompanions(const fs::path& workbook, const std::vector<ShardRow>& runs,
                          const std::string& program, const std::vector<std::string>& warnings) {
  WriteRecordFile(BatchCompanionPath(workbook, "record", ".json"),
                  BatchRecordJson(runs, program, workbook.filename().string(), warnings));
  WriteChartsWorkbook(BatchCompanionPath(workbook, "charts", ".xlsx"), BatchCharts(runs));
}

std::string IncompleteBatchReportName(const std::string& TimeOut) {
  std::string name = BatchReportName(TimeOut);
  return name.substr(0, name.size() - std::string(".xlsx").size()) + "_incomplete.xlsx";
}

}  // namespace corvatel
