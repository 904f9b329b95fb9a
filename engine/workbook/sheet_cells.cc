#include "engine/workbook/sheet_cells.h"

#include <algorithm>

#include "io/sheet_name.h"

namespace corvatel::engine {

Slot& SheetCells::At(int row, int column) {
  if (column > static_cast<int>(columns.size())) columns.resize(column);
  auto& c = columns[column - 1];
  if (row > static_cast<int>(c.size())) c.resize(row);
  last_row = std::max(last_row, row);
  last_column = std::max(last_column, column);
  return c[row - 1];
}

int Sheets::Add(const std::string& name) {
  sheets_.push_back(SheetCells{name, {}, 0, 0, {}, {}});
  int index = static_cast<int>(sheets_.size()) - 1;
  index_.emplace(FoldedSheetName(name), index);
  return index;
}

std::optional<int> Sheets::Find(std::string_view name) const {
  auto it = index_.find(FoldedSheetName(name));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::string Sheets::CellName(const CellAddress& cell) const {
  return SheetPrefix(sheets_[cell.sheet].name) + cells::ColumnLetters(cell.column) +
         std::to_string(cell.row);
}

std::string Sheets::Where(const std::string& file, const CellAddress& cell,
                          const std::string& formula) const {
  std::string where = file.empty() ? "" : file + ": ";
  return where + CellName(cell) + " =" + formula;
}

}  // namespace corvatel::engine
