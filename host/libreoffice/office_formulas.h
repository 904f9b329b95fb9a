// What LibreOffice computes of a workbook open in it, beyond the host interface: the result of
// each formula cell with its kind (a number, a text, an error as the office shows it), where
// its errors are, and the document's calculation settings. For the check of a model made in
// Excel (corvatel-run --check-model).
#ifndef CORVATEL_HOST_LIBREOFFICE_OFFICE_FORMULAS_H_
#define CORVATEL_HOST_LIBREOFFICE_OFFICE_FORMULAS_H_

#include <string>
#include <utility>
#include <vector>

#include "host/model_workbook.h"
#include "cells/range_address.h"

namespace corvatel::host {

struct OfficeResult {
  // kBoolean only from the program's own engine: an office shows a boolean as a number.
  enum class Kind { kEmpty, kNumber, kText, kError, kBoolean };
  Kind kind = Kind::kEmpty;
  double number = 0;  // kNumber (an office's boolean is 1 or 0); kBoolean: 1 or 0
  std::string text;   // kText; kError: as the office shows it ("#DIV/0!", "Err:502")
};

// The workbook's sheet names as the office has them, in workbook order. One may differ from the
// file's: LibreOffice (7.4) opens a first sheet named "sheet1" as "sheet1 -1", the new
// document it opens the file into having a first sheet "Sheet1" of its own, which the name
// matches without regard to case.
std::vector<std::string> SheetNames(Workbook& workbook);

// The results of `cells` (row, column, 1-based) of the sheet `sheet`, in their order.
// REQUIRES: `workbook` is a workbook of a LibreOfficeHost. Throws HostError.
std::vector<OfficeResult> FormulaResults(Workbook& workbook, const std::string& sheet,
                                         const std::vector<std::pair<int, int>>& cells);

// The cells of the sheet `sheet` whose formulas give an error in the office, as ranges; one
// query, however many cells.
std::vector<cells::RangeAddress> FormulaErrorRanges(Workbook& workbook, const std::string& sheet);

struct OfficeCalcSettings {
  bool iterate = false;
  int iterate_count = 100;
  double iterate_delta = 0.001;
  bool precision_as_shown = false;
  bool date1904 = false;  // the null date is 1904-01-01 (otherwise 1899-12-30)
};

OfficeCalcSettings CalcSettingsOf(Workbook& workbook);
void SetCalcSettings(Workbook& workbook, const OfficeCalcSettings& settings);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_OFFICE_FORMULAS_H_
