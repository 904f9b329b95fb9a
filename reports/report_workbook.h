// The report workbooks: the xlsx files the program writes itself, without the spreadsheet
// application, once the evaluation is over. Single-case mode writes the bill report (four bill
// tables) and the cost-of-service report (two cost-of-service tables); batch mode writes the
// batch workbook (one row per run). Every sheet is a plain table: row 1 the column names from
// column A, then one row per record, and a fixed width and number format for each column of
// its kind of report.
//
// Callers may rely on:
// - a report file appears whole or not at all: it is written to a temporary file in its own
//   folder and renamed into place, so a failure never leaves a half-written report under the
//   final name, and an existing file of that name is replaced, or kept (KeepEarlierAs);
// - numbers are written as numbers, texts as texts, empty values (and empty texts) as empty
//   cells, in the header row too; nothing else of a value is interpreted.
#ifndef CORVATEL_REPORTS_REPORT_WORKBOOK_H_
#define CORVATEL_REPORTS_REPORT_WORKBOOK_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/cell_value.h"
#include "io/replace_file.h"

struct lxw_workbook;
struct lxw_format;

namespace corvatel {

// A captured range turned into a table: the first row's values name the columns (any value,
// not necessarily texts or distinct); every further row is one record, in order. Records are
// written as they are, even when they are shorter or longer than `columns`.
struct ReportTable {
  std::vector<cells::Value> columns;
  std::vector<std::vector<cells::Value>> records;
};

// An empty block gives a table without columns or records.
ReportTable toDF(const host::Block& captured);

// One report workbook, written whole: sheets are added in order, then Save() writes the file.
//
// Failures: the constructor creates the temporary file beside `path` at once, so a missing
// folder, a file standing in the folder's place or a folder without write permission is
// reported before any sheet is written. Those and every failure of Save() (disk full, a folder
// standing where the report should go) throw std::runtime_error naming the report's path and
// the reason, and leave no temporary file behind.
class ReportWorkbook {
 public:
  explicit ReportWorkbook(std::filesystem::path path);
  // Discards an unsaved workbook and its temporary file.
  ~ReportWorkbook();
  ReportWorkbook(const ReportWorkbook&) = delete;
  ReportWorkbook& operator=(const ReportWorkbook&) = delete;

  // Each adds one sheet named `sheet` and writes `table` into it with the column layout of its
  // report: OutSheet the bill report's (columns A to O), OutSheet2 the cost-of-service
  // report's (A to P), OutSheet3 the batch workbook's (A to BC). Columns beyond the layout get
  // the spreadsheet's default width and format.
  //
  // A table holding a NaN or infinite number, or larger than a sheet, is refused with
  // std::runtime_error naming the sheet and the cell before the sheet is added, so the
  // workbook stays as it was. A sheet name the spreadsheet does not accept (too long, a
  // character such as '/' or '[', the name of an earlier sheet) throws std::invalid_argument.
  // REQUIRES: Save() has not been called.
  void OutSheet(const ReportTable& table, const std::string& sheet);
  void OutSheet2(const ReportTable& table, const std::string& sheet);
  void OutSheet3(const ReportTable& table, const std::string& sheet);
  // A sheet of the spreadsheet's default widths and formats (the model check's report).
  void OutPlainSheet(const ReportTable& table, const std::string& sheet);

  // The earlier file of the report's name is renamed to `kept` once the new one is complete,
  // rather than replaced (io/earlier_outputs.h). REQUIRES: before Save().
  void KeepEarlierAs(const std::filesystem::path& kept) { file_.KeepEarlierAs(kept); }

  // Writes the file and renames it into place. A workbook without sheets is saved with one
  // empty sheet. REQUIRES: called at most once.
  void Save();

  const std::filesystem::path& path() const { return path_; }

 private:
  enum class Report { kBill, kCostOfService, kBatch, kPlain };
  void AddSheet(const ReportTable& table, const std::string& sheet, Report report);
  lxw_format* NumberFormat(const char* format);  // nullptr for the default format

  std::filesystem::path path_;
  FileReplacement file_;
  lxw_workbook* workbook_ = nullptr;  // nullptr once saved
  lxw_format* header_format_ = nullptr;
  std::map<std::string, lxw_format*> number_formats_;
  bool broken_ = false;  // a sheet failed half-way; the workbook must not be saved
};

// File names (without folder) of the three reports, e.g.
//   BillReportName("Case A", "20200625") = "Case A_Brevant_output_20200625.xlsx"
//   CosReportName("Case A", "20200625")  = "Case A_CoS_output_20200625.xlsx"
//   BatchReportName("20200625")           = "Batch_output_20200625.xlsx"
// A case description or date stamp that cannot be part of a file name (empty, "..", a path
// separator, a colon) is refused with std::invalid_argument.
std::string BillReportName(const std::string& CaseDesc, const std::string& TimeOut);
std::string CosReportName(const std::string& CaseDesc, const std::string& TimeOut);
std::string BatchReportName(const std::string& TimeOut);

}  // namespace corvatel

#endif  // CORVATEL_REPORTS_REPORT_WORKBOOK_H_
