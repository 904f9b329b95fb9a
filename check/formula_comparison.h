// How a formula cell's result in this office compares with the result Excel saved with it:
// agree (numbers within 1e-9 relative, texts exactly, booleans as 1 and 0 where the office shows
// them so and as TRUE and FALSE where it tells them apart, as the program's own engine does,
// errors of the same class once the office's error is named as Excel names it); the office
// gives an error where Excel had a value; both give errors of different classes; both have
// values and they differ (the
// dangerous kind: nothing fails, the figures change); Excel had an error where the office has a
// value. Cells of functions whose result hangs on the clock, on chance or on the computer (NOW,
// RAND, INFO, ...) and those they feed are kept apart; OFFSET and INDIRECT, which Excel also
// recalculates every time, are compared, their result following from the cells they are given.
// A cell saved without a result has nothing to compare. Pure functions, no office.
#ifndef CORVATEL_CHECK_FORMULA_COMPARISON_H_
#define CORVATEL_CHECK_FORMULA_COMPARISON_H_

#include <string>
#include <vector>

#include "host/libreoffice/office_formulas.h"
#include "io/xlsx_reader.h"

namespace corvatel {

enum class Agreement {
  kAgree,
  kOfficeError,  // the office gives an error where Excel had a value
  kOtherError,   // both give an error, of different classes (#VALUE! against #N/A)
  kDiffer,       // both have values and they differ
  kExcelError,   // Excel had an error where the office has a value
  kVolatile,     // a volatile function's cell, or one it feeds: not compared
  kNotSaved,     // saved without a result: nothing to compare
  kEngineLacks,  // the program's own engine lacks a function the formula calls
};

// "agree", "office error", "errors differ", "values differ", "Excel error", "volatile", "no
// saved result", "engine lacks a function"; for the program's own engine (`engine`), "engine
// error" in place of "office error".
const char* AgreementName(Agreement agreement, bool engine = false);

// REQUIRES: `office` is the office's result of the cell `excel` describes. `office_tells_booleans`:
// its results are booleans where they are (the program's own engine's), so that a number is
// never TRUE or FALSE.
Agreement Compare(const XlsxFormulaCell& excel, const host::OfficeResult& office,
                  bool office_tells_booleans = false);

// The Excel error the office's error stands for ("#DIV/0!" for "#DIV/0!", "#VALUE!" for
// "Err:504"); the office's own text where Excel has none (a circular reference, "Err:522").
std::string ExcelErrorName(const std::string& office_error);

// The functions a formula calls, upper case, without Excel's "_xlfn." and "_xlws." prefixes,
// each once, in order of first use: "IF(A1>0,_xlfn.XLOOKUP(...),SUM(B:B))" gives IF, XLOOKUP,
// SUM. Names inside quoted texts and sheet names are not calls.
std::vector<std::string> FunctionsOf(const std::string& formula);

// The defined names a formula names, as written, each once: "Rate*SUM(Hours)" gives Rate,
// Hours.
std::vector<std::string> NamesOf(const std::string& formula);

// Whether a function's result can change with nothing in the workbook changed: NOW, TODAY,
// RAND, RANDBETWEEN, RANDARRAY, INFO and CELL.
bool IsVolatile(const std::string& function);

// "the number 1.5", "the text \"x\"", "TRUE", "the error #N/A", "nothing" — for the report.
std::string ShowExcel(const XlsxFormulaCell& excel);
std::string ShowOffice(const host::OfficeResult& office);

}  // namespace corvatel

#endif  // CORVATEL_CHECK_FORMULA_COMPARISON_H_
