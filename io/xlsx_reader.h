// A read-only, streaming reader of xlsx workbooks: the input workbooks (the load-shape
// workbook, the PV module workbook) read as values, and the model workbook read whole for the
// formula engine (its constants, formulas, defined names, tables, hidden rows and links).
//
// ReadSheet gives values as a person sees them: a formula cell yields the result stored with
// it, never its formula. Dates and times are recognised from the cells' number formats, in the
// 1900 and the 1904 date systems; a date or time that does not exist ("2021-13-45") is refused.
// Shared and inline strings are both read, and must be UTF-8 text; an error cell reads as its
// text ("#N/A"), a boolean as 1 or 0, an empty string as empty.
//
// ReadConstants and ReadFormulas give the cells as the file stores them, for the engine:
// dates as serials, booleans and errors as such, formulas as text. ReadConstants and the calls
// that read the workbook's other parts refuse what a damaged file holds (a cell out of order,
// a boolean "2") rather than guess; ReadFormulas keeps ReadSheet's tolerance of the grid, which
// the engine's reading of the same sheet's constants does not share, and refuses a formula
// attribute that points nowhere.
#ifndef CORVATEL_IO_XLSX_READER_H_
#define CORVATEL_IO_XLSX_READER_H_

#include <date/date.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/range_address.h"
#include "cells/value.h"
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

// A cell that holds a constant, as the file stores it: a date is its serial number, a boolean
// is not a number, an empty string is an empty text (not an empty cell), an error is one of
// Excel's seven (the error value "#GETTING_DATA", which is none of them, is its text).
struct XlsxConstantCell {
  int row = 0, column = 0;  // 1-based
  cells::Value value;       // never empty
  // The cell's value is a rich value the file keeps in its value metadata (the cell's vm
  // attribute): an error Excel's seven lack (#CALC!, #SPILL!), a linked data type, a picture in
  // the cell. `value` is then only the stand-in the file shows older readers, "#VALUE!" for an
  // error.
  bool rich_value = false;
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
  // An array formula's cell (the top left one of the range it fills) has that range here;
  // the range's other cells hold its results and are neither formulas nor constants. Empty
  // for an ordinary formula. `dynamic_array`: Excel spills it (a formula entered since
  // dynamic arrays, its range the size of its last result), rather than a legacy
  // Ctrl+Shift+Enter array of a fixed range.
  std::optional<cells::RangeAddress> array_range;
  bool dynamic_array = false;
  // The result saved with it; nullopt: saved without a result. An error cells::Error lacks
  // ("#SPILL!", "#CALC!") is its text, as a constant's is, with `unnamed_error` set, so that
  // the check still takes it for an error.
  std::optional<cells::Value> saved;
  bool unnamed_error = false;
};

// The workbook's calculation settings (workbook.xml calcPr and workbookPr).
struct XlsxCalcSettings {
  bool iterate = false;          // iterative calculation of circular references
  int iterate_count = 100;       // at most this many iterations
  double iterate_delta = 0.001;  // until a change smaller than this
  bool full_precision = true;    // false: "precision as displayed"
  bool date1904 = false;
};

// A cell style's number format (styles.xml cellXfs): its numFmtId and its code, from the
// workbook's numFmts or, for a built-in id, as ECMA-376 §18.8.30 gives it in every language.
// The code is "" for a built-in id that hangs on the language of the Excel opening the file
// (5 to 8, 23 to 36, 41 to 44, 50 and above) and that the workbook does not spell out.
struct XlsxNumberFormat {
  int id = 0;
  std::string code;
  bool operator==(const XlsxNumberFormat&) const = default;
};

// A defined name of workbook.xml, Excel's own (_xlnm.Print_Area, _xlnm._FilterDatabase)
// included under the name stored.
struct XlsxDefinedName {
  std::string name;
  std::string formula;   // as stored, without "=": "Inputs!$B$2:$B$9", "0.05"
  std::string local_to;  // the sheet the name belongs to; empty for a workbook-wide name
  bool hidden = false;
};

// A sheet's rows marked hidden, and the ranges its autofilters apply to: SUBTOTAL and
// AGGREGATE leave out rows a filter hides, which a hidden row among a filter's rows may be.
struct XlsxHiddenRows {
  std::vector<int> rows;  // 1-based, ascending
  // The sheet's own autofilter (the whole sheet when it names no range), then those of its
  // tables; the tables' are read only when rows are hidden.
  std::vector<cells::RangeAddress> filters;
};

// A table (ListObject) of a sheet.
struct XlsxTable {
  std::string name, display_name;    // formulas name a table by its display name
  cells::RangeAddress range;                   // header and totals rows included
  std::vector<std::string> columns;  // their names as stored, left to right
  int header_rows = 1, totals_rows = 0;
  std::optional<cells::RangeAddress> autofilter;  // the range the table's filter applies to
};

// Another workbook the model's formulas refer to: "[1]Sheet1!A1" refers to the first.
struct XlsxExternalLink {
  std::string part;  // "xl/externalLinks/externalLink1.xml"
  // The other workbook as stored ("file:///C:/Data/Prices.xlsx", "Prices.xlsx"); a DDE link's
  // "service|topic"; empty for an OLE link.
  std::string target;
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
  void ReadSheet(
      const std::string& name,
      const std::function<void(int row, const std::vector<XlsxCell>& cells)>& on_row) const;

  // Streams every formula cell of a sheet, in row order, with its saved result; a cell of a
  // shared formula that the file puts before the cell holding the formula's text follows that
  // cell. Throws as ReadSheet does, and for a formula attribute that points nowhere: a shared
  // formula whose text no cell holds, an array formula without a range that starts at its
  // cell, cell metadata (cm) that the workbook does not hold.
  void ReadFormulas(const std::string& name,
                    const std::function<void(const XlsxFormulaCell& cell)>& on_cell) const;

  // Streams every cell of a sheet that holds a constant, in row order: cells with a formula,
  // cells an array formula fills and cells without a value are left out. Throws
  // FileFormatError for a missing sheet or damaged content, naming the file, the sheet and
  // the cell: cells or rows out of order or outside the sheet, a value not of its cell's type
  // (a number "abc", a boolean "2", an error "#OOPS"), a shared string that does not exist.
  void ReadConstants(const std::string& name,
                     const std::function<void(const XlsxConstantCell& cell)>& on_cell) const;

  // The number format of every cell style, by the style index a cell's s attribute holds; a
  // workbook without styles has General alone.
  std::vector<XlsxNumberFormat> CellFormats() const;

  // Streams the style index of every cell of a sheet whose s attribute is other than 0, in the
  // file's order, whether the cell holds a value or not. Throws FileFormatError naming the
  // file, the sheet and the cell for a missing sheet, a style the workbook does not have or a
  // cell reference that is not one.
  void ReadCellStyles(const std::string& name,
                      const std::function<void(int row, int column, int style)>& on_cell) const;

  // The rows of a sheet marked hidden. Throws FileFormatError naming the file, the sheet and
  // the row for a missing sheet, rows out of order or outside the sheet, a hidden attribute
  // that is not a boolean or an autofilter whose range is not one; with rows hidden, as Tables
  // does for its tables.
  XlsxHiddenRows HiddenRows(const std::string& name) const;

  // The tables of a sheet, in the order of the sheet's relationships. Throws FileFormatError
  // naming the file and the part for a missing sheet, a missing or damaged table part, a
  // range that is not one, or columns that do not fill the range's width.
  std::vector<XlsxTable> Tables(const std::string& name) const;

  // In the order of workbook.xml. Throws FileFormatError naming the file and the name for a
  // name local to a sheet that does not exist or text that is not UTF-8.
  std::vector<XlsxDefinedName> DefinedNames() const;

  // Whether the workbook holds a VBA project (an .xlsm's macros). Throws FileFormatError when
  // the workbook's relationships name a project part that is not there.
  bool HasMacros() const;

  // In the order formulas number them: [1] is the first. Throws FileFormatError naming the
  // file and the part for a link whose part or relationship is missing or damaged.
  std::vector<XlsxExternalLink> ExternalLinks() const;

  XlsxCalcSettings CalcSettings() const;

  const std::filesystem::path& file() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvatel

#endif  // CORVATEL_IO_XLSX_READER_H_
