// The cells a formula refers to, read from its text as the file stores it (A1 references:
// B5, $B$5, B5:C9, whole columns A:C and rows 3:7, each with or without a sheet, quoted or
// not), and the graph they make over a workbook's formula cells: which formula cells feed a
// set of ranges, through any number of formulas, and which ones a set of cells feeds. Names,
// tables and references to other workbooks are not followed. Pure functions, no office: the
// office's own trace (XFormulaQuery) puts every precedent on the sheet it starts from. The
// warning of a run's start traces with it, which opens no engine; the model check traces
// through the engine's graph (engine/workbook/workbook.h FormulasFeeding), which follows names
// and tables too.
#ifndef CORVATEL_CHECK_FORMULA_REFERENCES_H_
#define CORVATEL_CHECK_FORMULA_REFERENCES_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cells/range_address.h"

namespace corvatel {

// The references of `formula` (without "="), which stands in the sheet `sheet`; references
// without a sheet are to it. `row_offset` and `column_offset` move its relative references, as
// a shared formula's copy moves those of its first cell. References moved off the sheet,
// references into other workbooks ("[1]Sheet!A1") and to deleted sheets ("#REF!A1") are left
// out.
std::vector<cells::SheetRange> ReferencesOf(const std::string& formula, const std::string& sheet,
                                            int row_offset = 0, int column_offset = 0);

class FormulaGraph {
 public:
  struct Cell {
    std::string sheet;
    int row = 0, column = 0;
    std::vector<cells::SheetRange> references;
  };
  explicit FormulaGraph(std::vector<Cell> cells);

  // For each cell, whether it lies in `ranges` or feeds a cell that does.
  std::vector<bool> Feeding(const std::vector<cells::SheetRange>& ranges) const;
  // For each cell, whether it is one of `from` or is fed by one of them.
  std::vector<bool> FedBy(const std::vector<bool>& from) const;

 private:
  // The cells in `range`, by index.
  std::vector<size_t> CellsIn(const cells::SheetRange& range) const;

  std::vector<Cell> cells_;
  // sheet, folded (a reference finds its sheet without regard to case) -> row -> (column, index)
  std::map<std::string, std::map<int, std::vector<std::pair<int, size_t>>>> by_place_;
};

}  // namespace corvatel

#endif  // CORVATEL_CHECK_FORMULA_REFERENCES_H_
