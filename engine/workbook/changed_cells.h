// The cells of a block a write changed, for finding what reads them once for the block: a
// profile's column of 8,760 hours written again marks the readers of the hours whose value
// changed, and nothing when none did. Whether a range holds a changed cell is found from a
// count of the changed cells down each column, without a look at each cell; a block whose every
// cell changed keeps no count.
#ifndef CORVATEL_ENGINE_WORKBOOK_CHANGED_CELLS_H_
#define CORVATEL_ENGINE_WORKBOOK_CHANGED_CELLS_H_

#include <algorithm>
#include <vector>

#include "engine/eval/result.h"

namespace corvatel::engine {

class ChangedCells {
 public:
  // `changed`: the block's cells column by column, rows ascending, true where the write changed
  // the cell. REQUIRES: changed.size() == block's rows * columns.
  ChangedCells(const Area& block, const std::vector<bool>& changed) : block_(block) {
    count_ = static_cast<int>(std::count(changed.begin(), changed.end(), true));
    if (count_ == static_cast<int>(changed.size())) return;
    const int rows = block.range.rows();
    above_.reserve(changed.size() + block.range.columns());
    for (size_t at = 0; at < changed.size(); at += rows) {
      int above = 0;
      above_.push_back(0);
      for (int r = 0; r < rows; ++r) above_.push_back(above += changed[at + r] ? 1 : 0);
    }
  }

  const Area& block() const { return block_; }
  int sheet() const { return block_.sheet; }
  const cells::RangeAddress& range() const { return block_.range; }
  int count() const { return count_; }
  bool all() const { return above_.empty(); }

  // REQUIRES: the cell lies in the block.
  bool Has(int row, int column) const {
    return all() || Above(row + 1, column) != Above(row, column);
  }
  // Whether `range`, on the block's sheet, holds a changed cell.
  bool Meets(const cells::RangeAddress& range) const {
    const cells::RangeAddress& b = block_.range;
    int first_row = std::max(range.first_row, b.first_row);
    int last_row = std::min(range.last_row, b.last_row);
    int first_column = std::max(range.first_column, b.first_column);
    int last_column = std::min(range.last_column, b.last_column);
    if (first_row > last_row || first_column > last_column) return false;
    if (all()) return true;
    for (int column = first_column; column <= last_column; ++column)
      if (Above(last_row + 1, column) != Above(first_row, column)) return true;
    return false;
  }

 private:
  // The changed cells of the column above `row` within the block (row may be one past its last).
  int Above(int row, int column) const {
    const cells::RangeAddress& b = block_.range;
    return above_[static_cast<size_t>(column - b.first_column) * (b.rows() + 1) +
                  (row - b.first_row)];
  }

  Area block_;
  int count_ = 0;
  std::vector<int> above_;  // by column: the changed cells above each row, then the column's count
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_CHANGED_CELLS_H_
