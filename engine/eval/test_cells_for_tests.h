// Cells in memory for the evaluator's and the functions' tests: sheets of constants, and
// formulas evaluated for a cell of the first one. The clock, the random source, hidden rows,
// SUBTOTAL and AGGREGATE cells, sheet names and defined names are whatever the test sets.
#ifndef CORVATEL_ENGINE_EVAL_TEST_CELLS_FOR_TESTS_H_
#define CORVATEL_ENGINE_EVAL_TEST_CELLS_FOR_TESTS_H_

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/formula/parser.h"
#include "engine/rules/text_compare.h"

namespace corvatel::engine {

inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

class TestCells : public CellSource {
 public:
  void Set(int row, int column, Value value) { SetOn(0, row, column, std::move(value)); }
  void SetOn(int sheet, int row, int column, Value value) {
    cells_[{sheet, row, column}] = std::move(value);
    last_row_ = std::max(last_row_, row), last_column_ = std::max(last_column_, column);
  }
  const Value& CellValue(int sheet, int row, int column) override {
    auto it = cells_.find({sheet, row, column});
    return it == cells_.end() ? empty_ : it->second;
  }
  int LastRow(int) const override { return last_row_; }
  int LastColumn(int) const override { return last_column_; }

  double Now() override { return now; }
  double Random() override { return random; }
  double now = 0;
  double random = 0;

  void HideRow(int row, RowState state) { rows_[row] = state; }
  RowState RowShown(int, int row) override {
    auto it = rows_.find(row);
    return it == rows_.end() ? RowState::kShown : it->second;
  }
  void MarkSubtotal(int row, int column) { subtotals_.insert({row, column}); }
  bool IsSubtotalCell(int, int row, int column) override {
    return subtotals_.count({row, column}) > 0;
  }
  void MarkAggregate(int row, int column) { aggregates_.insert({row, column}); }
  bool IsAggregateCell(int, int row, int column) override {
    return aggregates_.count({row, column}) > 0;
  }

  // Sheet 0 is "Sheet1"; further sheets are numbered in the order they are named.
  void NameSheet(std::string name) { sheets_.push_back(std::move(name)); }
  int FindSheetIndex(std::string_view name) override {
    for (size_t i = 0; i < sheets_.size(); ++i)
      if (TextsEqual(sheets_[i], name)) return static_cast<int>(i);
    return -1;
  }
  // A workbook-wide defined name, its formula written as for A1.
  void DefineName(std::string name, std::string_view formula) {
    names_.emplace_back(std::move(name), ParseFormula(formula, 1, 1));
  }
  int FindNameIndex(std::string_view name, int) override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (TextsEqual(names_[i].first, name)) return static_cast<int>(i);
    return -1;
  }
  const Node& NameTree(int index) const override {
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[index].second
                                                                 : empty_tree_;
  }

  // An array formula (or a dynamic array formula's spill) over `range` of the first sheet, for
  // A1#: its cells' values are whatever the test sets.
  void FillArray(const cells::RangeAddress& range) { arrays_.push_back(range); }
  std::optional<cells::RangeAddress> SpillRange(int sheet, int row, int column) override {
    for (const cells::RangeAddress& r : arrays_)
      if (sheet == 0 && r.first_row == row && r.first_column == column) return r;
    return std::nullopt;
  }

  // The value of `formula` written in the cell at row, column of the first sheet.
  Value Evaluate(std::string_view formula, int row, int column) {
    Node tree = ParseFormula(formula, row, column);
    return Evaluator(*this, 0, row, column).EvaluateCell(tree).value();
  }
  Result EvaluateArray(std::string_view formula, int row, int column) {
    Node tree = ParseFormula(formula, row, column);
    return Evaluator(*this, 0, row, column, true).EvaluateCell(tree);
  }

 private:
  std::map<std::tuple<int, int, int>, Value> cells_;
  int last_row_ = 0, last_column_ = 0;
  std::map<int, RowState> rows_;
  std::set<std::pair<int, int>> subtotals_;
  std::set<std::pair<int, int>> aggregates_;
  std::vector<std::string> sheets_{"Sheet1"};
  std::vector<std::pair<std::string, Node>> names_;
  std::vector<cells::RangeAddress> arrays_;
  Value empty_;
  Node empty_tree_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_TEST_CELLS_FOR_TESTS_H_
