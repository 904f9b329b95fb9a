// Which formulas read which cells, for finding the formulas a changed cell makes due. A
// formula's references are recorded as areas: a single cell in a map by cell, a range once for
// all the formulas that read that same range (the 216 SUMIFS over one 8,760-row column are one
// range with 216 readers, not 1.9 million edges), found again through buckets of 256 rows by
// 16 columns; ranges too large for buckets (whole columns) are kept in a short list per sheet.
// Ranges of a few rows (INDEX($AvoidCosts.$B2:$AZ2,...) on each of 8,760 rows) have buckets of
// 16 rows of their own, so that a cell set there meets its row's range, not 256 of them.
//
// A block of cells written at once (a profile's 8,760-row column) finds its readers once: the
// ranges through the buckets it covers, and the formulas reading its cells alone through the
// cells read listed by column (IndexColumns), not by a look-up for each cell.
#ifndef CORVATEL_ENGINE_WORKBOOK_READER_INDEX_H_
#define CORVATEL_ENGINE_WORKBOOK_READER_INDEX_H_

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/eval/result.h"
#include "engine/workbook/changed_cells.h"

namespace corvatel::engine {

class ReaderIndex {
 public:
  // Records that `formula` reads `area`. Returns the range's index for a range, -1 for a cell.
  int Add(int formula, const Area& area);

  // Calls on_reader(formula) for every formula that reads the cell (a formula may come more
  // than once, and formulas since removed come too: the caller skips them).
  template <typename F>
  void ForEachReader(int sheet, int row, int column, F on_reader) const {
    ForEachReaderNode(sheet, row, column, on_reader, [&](int range) {
      for (int f : ranges_[range].readers) on_reader(f);
    });
  }

  // The same, with the ranges that hold the cell given as ranges: on_cell_reader(formula) for
  // each formula that reads the cell alone, on_range(range) for each range that holds it.
  template <typename C, typename R>
  void ForEachReaderNode(int sheet, int row, int column, C on_cell_reader, R on_range) const {
    if (auto it = cells_.find(CellKey(sheet, row, column)); it != cells_.end())
      for (int f : it->second) on_cell_reader(f);
    auto visit = [&](int range) {
      const Range& r = ranges_[range];
      if (r.area.sheet == sheet && r.area.range.first_row <= row && row <= r.area.range.last_row &&
          r.area.range.first_column <= column && column <= r.area.range.last_column)
        on_range(range);
    };
    if (auto it = buckets_.find(BucketKey(sheet, row / kBucketRows, (column - 1) / kBucketColumns));
        it != buckets_.end())
      for (int range : it->second) visit(range);
    if (sheet < static_cast<int>(has_short_.size()) && has_short_[sheet])
      if (auto it = short_buckets_.find(
              BucketKey(sheet, row / kShortBucketRows, (column - 1) / kBucketColumns));
          it != short_buckets_.end())
        for (int range : it->second) visit(range);
    if (sheet < static_cast<int>(large_.size()))
      for (int range : large_[sheet]) visit(range);
  }

  // The same for the cells of a block a write changed: on_cell_reader(formula) for each formula
  // that reads a changed cell alone, on_range(range) for each range that holds a changed cell;
  // either may come more than once.
  template <typename C, typename R>
  void ForEachReaderNode(const ChangedCells& changed, C on_cell_reader, R on_range) const {
    const int sheet = changed.sheet();
    const cells::RangeAddress& b = changed.range();
    if (columns_stale_) {
      for (int column = b.first_column; column <= b.last_column; ++column)
        for (int row = b.first_row; row <= b.last_row; ++row)
          if (changed.Has(row, column))
            if (auto it = cells_.find(CellKey(sheet, row, column)); it != cells_.end())
              for (int f : it->second) on_cell_reader(f);
    } else {
      for (int column = b.first_column; column <= b.last_column; ++column) {
        auto it = by_column_.find(CellKey(sheet, 0, column));
        if (it == by_column_.end()) continue;
        const std::vector<std::pair<int, int>>& read = it->second;  // row, formula
        auto at =
            std::lower_bound(read.begin(), read.end(), b.first_row,
                             [](const std::pair<int, int>& a, int row) { return a.first < row; });
        for (; at != read.end() && at->first <= b.last_row; ++at)
          if (changed.Has(at->first, column)) on_cell_reader(at->second);
      }
    }
    auto visit = [&](int range) {
      const Range& r = ranges_[range];
      if (r.area.sheet == sheet && changed.Meets(r.area.range)) on_range(range);
    };
    auto visit_buckets = [&](const std::unordered_map<uint64_t, std::vector<int>>& buckets,
                             int bucket_rows) {
      for (int rb = b.first_row / bucket_rows; rb <= b.last_row / bucket_rows; ++rb)
        for (int cb = (b.first_column - 1) / kBucketColumns;
             cb <= (b.last_column - 1) / kBucketColumns; ++cb)
          if (auto it = buckets.find(BucketKey(sheet, rb, cb)); it != buckets.end())
            for (int range : it->second) visit(range);
    };
    visit_buckets(buckets_, kBucketRows);
    if (sheet < static_cast<int>(has_short_.size()) && has_short_[sheet])
      visit_buckets(short_buckets_, kShortBucketRows);
    if (sheet < static_cast<int>(large_.size()))
      for (int range : large_[sheet]) visit(range);
  }

  // Lists the cells read alone by column, for the blocks' look-ups; until then (and after a
  // formula is added) a block looks up each of its changed cells.
  void IndexColumns();

  int range_count() const { return static_cast<int>(ranges_.size()); }
  const Area& range_area(int range) const { return ranges_[range].area; }
  const std::vector<int>& range_readers(int range) const { return ranges_[range].readers; }
  // The index of the range of `area`, -1 when no formula reads that range.
  int FindRange(const Area& area) const {
    auto it = range_index_.find(area);
    return it == range_index_.end() ? -1 : it->second;
  }

 private:
  static constexpr int kBucketRows = 256, kBucketColumns = 16, kMaxBuckets = 64;
  static constexpr int kShortBucketRows = 16;

  struct Range {
    Area area;
    std::vector<int> readers;
  };
  struct AreaHash {
    size_t operator()(const Area& a) const {
      uint64_t h = static_cast<uint64_t>(a.sheet);
      for (int v : {a.range.first_row, a.range.first_column, a.range.last_row, a.range.last_column})
        h = h * 1000003u ^ static_cast<uint64_t>(v);
      return static_cast<size_t>(h);
    }
  };

  static uint64_t CellKey(int sheet, int row, int column) {
    return (static_cast<uint64_t>(sheet) << 40) | (static_cast<uint64_t>(row) << 16) |
           static_cast<uint64_t>(column);
  }
  static uint64_t BucketKey(int sheet, int row_bucket, int column_bucket) {
    return (static_cast<uint64_t>(sheet) << 40) | (static_cast<uint64_t>(row_bucket) << 16) |
           static_cast<uint64_t>(column_bucket);
  }

  std::unordered_map<uint64_t, std::vector<int>> cells_;
  // By sheet and column (CellKey with row 0): the rows read alone, ascending, and their readers
  // in the order cells_ has them.
  std::unordered_map<uint64_t, std::vector<std::pair<int, int>>> by_column_;
  bool columns_stale_ = true;
  std::vector<Range> ranges_;
  std::unordered_map<Area, int, AreaHash> range_index_;
  std::unordered_map<uint64_t, std::vector<int>> buckets_;
  std::vector<std::vector<int>> large_;                           // by sheet
  std::unordered_map<uint64_t, std::vector<int>> short_buckets_;  // ranges of a few rows
  std::vector<bool> has_short_;                                   // by sheet
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_READER_INDEX_H_
