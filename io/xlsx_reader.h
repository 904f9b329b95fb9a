// A read-only, values-only, streaming reader of xlsx workbooks (the load-shape workbook, the
// PV module workbook). A formula cell yields the result stored with it, never its formula.
// Dates and times are recognised from the cells' number formats, in the 1900 and the 1904
// date systems; a date or time that does not exist ("2021-13-45") is refused. Shared and inline
// strings are both read, and must be UTF-8 text; an error cell reads as its text ("#N/A"), a
// boolean as 1 or 0, an empty string as empty.
#ifndef CORVATEL_IO_XLSX_READER_H_
#define CORVATEL_IO_XLSX_READER_H_

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <date/date.h>

#include "io/zip_archive.h"

namespace corvatel {

struct XlsxCell {
  enum class Kind { kEmpty, kNumber, kText, kDateTime };
  Kind kind = Kind::kEmpty;
  double number = 0;  // kNumber
  std::string text;   // kText
  // kDateTime: the wall-clock date and time the cell shows, to the second. A time of day
  // without a date (a serial below 1) has `time_only` set and lies on 1899-12-30.
  date::local_seconds when{};
  bool time_only = false;

  bool empty() const { return kind == Kind::kEmpty; }
  bool operator==(const XlsxCell&) const = default;
};

// A formula cell as the file stores it: the formula and the result the writing application
// saved with it (Excel saves the result of every formula it computed).
struct XlsxFormulaCell {
  int row = 0, column = 0;  // 1-based
  // As stored, without "=": Excel's names of newer functions carry their prefix
  // ("_xlfn.XLOOKUP(...)"). A cell of a shared formula other than its first carries the
  // first's text and `shared_from` names that cell ("B5"); its references are the first's.
  std::string formula;
  std::string shared_from;
  enum class Saved { kNone, kNumber, kText, kBoolean, kError };
  Saved saved = Saved::kNone;  // kNone: saved without a result
  double number = 0;            // kNumber, kBoolean (1 or 0)
  std::string text;             // kText; kError: the error as Excel shows it ("#N/A")
};

// The workbook's calculation settings (workbook.xml calcPr and workbookPr).
struct XlsxCalcSettings {
  bool iterate = false;       // iterative calculation of circular references
  int iterate_count = 100;    // at most this many iterations
  double iterate_delta = 0.001;  // until a change smaller than this
  bool full_precision = true;    // false: "precision as displayed"
  bool date1904 = false;
};

// "empty", "the number 1.5", "the text \"x\"", "the date and time 2020-07-01 13:00:00".
std::string Describe(const XlsxCell& cell);

class XlsxWorkbook {
 public:
  // Opens the workbook and reads its sheet list, styles and shared strings. Throws
  // FileFormatError naming the file when it is missing, not an xlsx workbook, or damaged.
  explicit XlsxWorkbook(const std::filesystem::path& file);
  ~XlsxWorkbook();

  // The sheet names in workbook order. The functions below find a sheet in any case, as Excel.
  std::vector<std::string> SheetNames() const;
  bool HasSheet(const std::string& name) const;

  // Streams a sheet: on_row(row, cells) is called for every row from 1 to the last row that
  // holds a value, rows without values included (with no cells). `cells` holds the row's
  // values from column A to its last value; columns beyond are empty. Throws FileFormatError
  // for a missing sheet or damaged content, naming the file, the sheet and the cell.
  void ReadSheet(const std::string& name,
                 const std::function<void(int row, const std::vector<XlsxCell>& cells)>& on_row) const;

  // Streams every formula cell of a sheet, in row order, with its saved result. Throws as
  // ReadSheet does.
  void ReadFormulas(const std::string& name,
                    const std::function<void(const XlsxFormulaCell& cell)>& on_cell) const;

  XlsxCalcSettings CalcSettings() const;

  const std::filesystem::path& file() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvatel

#endif  // CORVATEL_IO_XLSX_READER_H_
