// The number formats of a workbook's cells for Excel's "precision as displayed": the format of
// each cell that has one other than General, and a number rounded as a cell of it stores it
// (engine/rules/displayed_precision). Identical codes share one rule. About 16 bytes a cell.
#ifndef CORVATEL_ENGINE_WORKBOOK_DISPLAYED_FORMATS_H_
#define CORVATEL_ENGINE_WORKBOOK_DISPLAYED_FORMATS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/rules/displayed_precision.h"
#include "engine/value/value.h"

namespace corvatel::engine {

class DisplayedFormats {
 public:
  // The cell's format code; a later one replaces an earlier one.
  void Set(int sheet, int row, int column, std::string_view code);

  // A number `value` as the cell's format shows it, in place; anything else, and a number in a
  // cell without a format, as it is. Returns why not, naming the format, where Excel's pages
  // leave what the cell stores open; "" otherwise.
  std::string Round(int sheet, int row, int column, Value& value);

 private:
  static std::uint64_t Key(int sheet, int row, int column) {
    return (std::uint64_t(sheet) << 36) | (std::uint64_t(row) << 15) | std::uint64_t(column);
  }

  std::vector<DisplayedPrecision> rules_;
  std::unordered_map<std::string, int> rule_index_;
  std::vector<std::pair<std::uint64_t, int>> cells_;  // by key once sorted
  bool sorted_ = true;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_DISPLAYED_FORMATS_H_
