// The workbook's sheets and their cells: each sheet's cells column by column, a constant's
// value or a formula's last result beside the formula's index, found by sheet, row and column;
// the sheets found by name without regard to case.
#ifndef CORVATEL_ENGINE_WORKBOOK_SHEET_CELLS_H_
#define CORVATEL_ENGINE_WORKBOOK_SHEET_CELLS_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/value/value.h"
#include "engine/workbook/workbook.h"
#include "cells/range_address.h"

namespace corvatel::engine {

struct Slot {
  Value value;
  int formula = -1;  // the formula's index, -1 for a constant or nothing
  // A constant whose value the file keeps as a rich value (an error such as #CALC! or #SPILL!,
  // a data type, a picture): `value` is the file's stand-in, kept for the copy of the workbook,
  // and reading the cell is refused.
  bool rich_value = false;
};

// Why a rich value's cell cannot be read: "Data!A8 holds a rich value ...".
inline constexpr const char* kRichValueRefusal =
    "holds a rich value (an error such as #CALC! or #SPILL!, a data type or a picture, "
    "which the file keeps outside the cell, showing #VALUE! in its place), which the engine does "
    "not read";

struct SheetCells {
  std::string name;
  std::vector<std::vector<Slot>>
      columns;  // [column - 1][row - 1], each as long as its last used row
  int last_row = 0, last_column = 0;
  std::vector<int> hidden_rows;  // ascending, for SUBTOTAL and AGGREGATE
  // The ranges autofilters apply to: a hidden row below one's header may be the filter's.
  std::vector<cells::RangeAddress> filters;

  const Slot* Find(int row, int column) const {
    if (column < 1 || column > static_cast<int>(columns.size())) return nullptr;
    const auto& c = columns[column - 1];
    if (row < 1 || row > static_cast<int>(c.size())) return nullptr;
    return &c[row - 1];
  }
  Slot& At(int row, int column);
};

class Sheets {
 public:
  // REQUIRES: no sheet has that name in any case (Find).
  int Add(const std::string& name);
  // The sheet of that name in any case; nullopt when there is none.
  std::optional<int> Find(std::string_view name) const;

  int size() const { return static_cast<int>(sheets_.size()); }
  SheetCells& operator[](int sheet) { return sheets_[sheet]; }
  const SheetCells& operator[](int sheet) const { return sheets_[sheet]; }
  // The same, throwing std::out_of_range for a sheet the workbook lacks.
  SheetCells& at(int sheet) { return sheets_.at(sheet); }
  const SheetCells& at(int sheet) const { return sheets_.at(sheet); }
  std::vector<SheetCells>::const_iterator begin() const { return sheets_.begin(); }
  std::vector<SheetCells>::const_iterator end() const { return sheets_.end(); }

  // "Inputs!C8".
  std::string CellName(const CellAddress& cell) const;
  // "file: Inputs!C8 =formula", the file left out for a workbook built in code.
  std::string Where(const std::string& file, const CellAddress& cell,
                    const std::string& formula) const;

 private:
  std::vector<SheetCells> sheets_;
  std::unordered_map<std::string, int> index_;  // by FoldedSheetName
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_SHEET_CELLS_H_
