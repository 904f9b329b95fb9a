#include "engine/workbook/reader_index.h"

#include <algorithm>

namespace corvatel::engine {

int ReaderIndex::Add(int formula, const Area& area) {
  const cells::RangeAddress& r = area.range;
  if (r.rows() == 1 && r.columns() == 1) {
    cells_[CellKey(area.sheet, r.first_row, r.first_column)].push_back(formula);
    columns_stale_ = true;
    return -1;
  }
  auto [it, added] = range_index_.try_emplace(area, static_cast<int>(ranges_.size()));
  int range = it->second;
  if (added) {
    ranges_.push_back(Range{area, {}});
    int column_buckets =
        (r.last_column - 1) / kBucketColumns - (r.first_column - 1) / kBucketColumns + 1;
    auto place = [&](std::unordered_map<uint64_t, std::vector<int>>& buckets, int bucket_rows) {
      for (int rb = r.first_row / bucket_rows; rb <= r.last_row / bucket_rows; ++rb)
        for (int cb = (r.first_column - 1) / kBucketColumns;
             cb <= (r.last_column - 1) / kBucketColumns; ++cb)
          buckets[BucketKey(area.sheet, rb, cb)].push_back(range);
    };
    int short_buckets = r.last_row / kShortBucketRows - r.first_row / kShortBucketRows + 1;
    int row_buckets = r.last_row / kBucketRows - r.first_row / kBucketRows + 1;
    if (r.rows() <= kShortBucketRows &&
        static_cast<long>(short_buckets) * column_buckets <= kMaxBuckets) {
      if (area.sheet >= static_cast<int>(has_short_.size())) has_short_.resize(area.sheet + 1);
      has_short_[area.sheet] = true;
      place(short_buckets_, kShortBucketRows);
    } else if (static_cast<long>(row_buckets) * column_buckets > kMaxBuckets) {
      if (area.sheet >= static_cast<int>(large_.size())) large_.resize(area.sheet + 1);
      large_[area.sheet].push_back(range);
    } else {
      place(buckets_, kBucketRows);
    }
  }
  std::vector<int>& readers = ranges_[range].readers;
  if (readers.empty() || readers.back() != formula) readers.push_back(formula);
  return range;
}

void ReaderIndex::IndexColumns() {
  if (!columns_stale_) return;
  by_column_.clear();
  for (const auto& [key, readers] : cells_) {
    int row = static_cast<int>((key >> 16) & 0xffffff);
    auto& read = by_column_[key & ~(uint64_t{0xffffff} << 16)];
    for (int f : readers) read.emplace_back(row, f);
  }
  for (auto& [key, read] : by_column_)
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  columns_stale_ = false;
}

}  // namespace corvatel::engine
