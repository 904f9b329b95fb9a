// Writing a copy of an xlsx/xlsm workbook with new cell values, as a spreadsheet application's
// "Save As" after a calculation writes it: the formula engine's results go into the model's
// own file, and everything else of the file comes along unchanged.
//
// The copy is the source package byte for byte but for:
//  - the cell values of the sheets given (each cell's <v> or inline string and its t
//    attribute); a cell whose value is unchanged keeps its element byte for byte, so that the
//    copy of an unchanged workbook differs from it only in the next two points;
//  - the calculation chain (xl/calcChain.xml, its relationship and its content type), left
//    out, and fullCalcOnLoad="1" in workbook.xml's calcPr, so that Excel and LibreOffice
//    compute every formula again when they open the copy;
//  - a sheet's dimension, widened when cells come where the file had none.
// Formulas (shared and array ones), styles, rows' and columns' attributes, merged cells,
// defined names, the macro project, charts, drawings and comments all stay. Parts the copy
// leaves alone are copied compressed as they are, in their order.
//
// A text constant is written as an inline string, not added to the shared strings: the shared
// strings part then stays byte for byte, and a sheet's cells are rewritten without reference
// to the rest of the package. Excel and LibreOffice read inline strings, and turn them into
// shared strings when they next save. A formula's text result is t="str", as Excel writes it.
#ifndef CORVATEL_IO_XLSX_COPY_H_
#define CORVATEL_IO_XLSX_COPY_H_

#include <filesystem>
#include <string>
#include <vector>

#include "cells/value.h"

namespace corvatel {

struct XlsxValueCell {
  int row = 0, column = 0;  // 1-based
  cells::Value value;       // a number finite, a text UTF-8
  // The file's formula in this cell, if it has one, gave way to this constant, as writing a
  // value over a formula cell in a spreadsheet replaces the formula: the copy leaves it out.
  // Otherwise a formula of the file is kept and `value` is its result.
  bool replaces_formula = false;
};

struct XlsxSheetValues {
  std::string sheet;  // as the workbook names it, in any case
  // Every cell of the sheet that holds a value after the run, in row order and within a row in
  // column order, each cell once. A cell of the file that is not here, or is here empty, loses
  // its value (its style, and its formula unless replaced, stay).
  std::vector<XlsxValueCell> cells;
};

// Writes the copy of `source` at `destination` with the cell values of `sheets`; sheets not
// named keep theirs. Whole or nothing: the copy is written beside the destination under a
// temporary name and renamed into place, so a failure leaves the destination as it was and no
// temporary file. Throws std::runtime_error "cannot write the copy of <source's name>
// <destination>: <reason>", the reason naming the file, sheet and cell or part and byte at
// fault: a source that cannot be read, a sheet the workbook lacks, cells out of order or
// outside the sheet, a text with a character XML does not allow, sheet XML the copy does not
// understand, a constant over the first cell of a shared formula, a full disk.
void WriteXlsxCopy(const std::filesystem::path& source, const std::filesystem::path& destination,
                   const std::vector<XlsxSheetValues>& sheets);

}  // namespace corvatel

#endif  // CORVATEL_IO_XLSX_COPY_H_
