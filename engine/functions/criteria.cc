// SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS, MINIFS and MAXIFS: the cells of
// ranges that meet criteria (engine/rules' Criterion), and the sum, count, average, least or
// greatest of the corresponding cells of another range.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/criterion.h"

namespace corvatel::engine {

namespace {

// `area` resized to `shape`'s rows and columns from its first cell, as SUMIF and AVERAGEIF
// read their sum and average ranges; nullopt when that runs off the sheet.
std::optional<Area> Resized(Area area, const Area& shape) {
  area.range.last_row = area.range.first_row + shape.range.rows() - 1;
  area.range.last_column = area.range.first_column + shape.range.columns() - 1;
  if (area.range.last_row > cells::kMaxRows || area.range.last_column > cells::kMaxColumns)
    return std::nullopt;
  return area;
}

// The criteria ranges and criteria of a call, and the range whose cells the function adds up
// (none for COUNTIFS), all of one shape.
struct Selection {
  std::vector<Area> ranges;
  std::vector<Value> criterion_values;  // as given, beside criteria
  std::vector<Criterion> criteria;
  std::optional<Area> target;
};

// The arguments (range, criterion) pairs from `first` on.
std::optional<Error> ReadPairs(Arguments& args, int first, Selection& s) {
  if ((args.count() - first) % 2) return Error::kValue;
  std::optional<Error> error;
  for (int i = first; i + 1 < args.count(); i += 2) {
    std::optional<Area> range = RangeArgument(args, i, error, "a range argument");
    if (!range) return error;
    s.ranges.push_back(*range);
    s.criterion_values.push_back(args.GetValue(i + 1));
    s.criteria.emplace_back(s.criterion_values.back(), args.cells().date_system());
  }
  for (const Area& a : s.ranges)
    if (a.range.rows() != s.ranges[0].range.rows() ||
        a.range.columns() != s.ranges[0].range.columns())
      return Error::kValue;
  if (s.target && (s.target->range.rows() != s.ranges[0].range.rows() ||
                   s.target->range.columns() != s.ranges[0].range.columns()))
    return Error::kValue;
  return std::nullopt;
}

// Grids over a selection's ranges and target, with the references they point into.
struct Grids {
  std::vector<Result> held;
  std::vector<Grid> ranges;
  std::optional<Grid> target;

  Grids(CellSource& cells, const Selection& s) {
    held.reserve(s.ranges.size() + 1);
    for (const Area& a : s.ranges) ranges.emplace_back(cells, held.emplace_back(Reference{{a}}));
    if (s.target) target.emplace(cells, held.emplace_back(Reference{{*s.target}}));
  }
  Grids(const Grids&) = delete;
  Grids& operator=(const Grids&) = delete;
};

// The positions (row * columns + column) of the first `rows` by `columns` cells of the k-th
// criteria range that its criterion meets, from the memo or found and kept there.
const std::vector<int>& MatchesOf(SelectionMemo& memo, const Selection& s, size_t k,
                                  const Grid& grid, int rows, int columns) {
  const Area& a = s.ranges[k];
  std::string key = MemoKey('C', a);
  AppendKey(key, rows);
  AppendKey(key, columns);
  AppendKey(key, s.criterion_values[k]);
  if (auto it = memo.matches.find(key); it != memo.matches.end()) return it->second.positions;
  // Found whole before it is kept: a cell the engine cannot compute throws and leaves no entry.
  std::vector<int> found;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (s.criteria[k].Matches(grid.at(row, column))) found.push_back(row * columns + column);
  return memo.matches.try_emplace(std::move(key), SelectionMemo::Matches{a, std::move(found)})
      .first->second.positions;
}

// Calls on_match(target cell or nullptr, cell of the first criteria range) for each position
// where every criterion is met, and returns the number of such positions (COUNTIFS's count) unless
// on_match gave an error. Past the last used row and column of every range all cells are empty:
// those positions are counted at once, and have no target cell that could add anything.
template <typename OnMatch>
NumberOrError Select(Arguments& args, const Selection& s, OnMatch&& on_match) {
  Grids held(args.cells(), s);
  const std::vector<Grid>& grids = held.ranges;
  const std::optional<Grid>& target = held.target;
  int rows = 0, columns = 0;
  for (const Grid& g : grids)
    rows = std::max(rows, g.used_rows()), columns = std::max(columns, g.used_columns());
  if (target)
    rows = std::max(rows, target->used_rows()), columns = std::max(columns, target->used_columns());
  double count = 0;
  if (SelectionMemo* memo = args.cells().memo()) {
    // Each criterion's positions, found once a calculation, then met together in ascending
    // order: the same cells in the same order as the scan below.
    std::vector<const std::vector<int>*> lists;
    for (size_t k = 0; k < grids.size(); ++k)
      lists.push_back(&MatchesOf(*memo, s, k, grids[k], rows, columns));
    std::sort(lists.begin(), lists.end(),
              [](const auto* a, const auto* b) { return a->size() < b->size(); });
    std::vector<size_t> at(lists.size(), 0);
    for (int position : *lists[0]) {
      bool all = true;
      for (size_t k = 1; k < lists.size() && all; ++k) {
        const std::vector<int>& list = *lists[k];
        while (at[k] < list.size() && list[at[k]] < position) ++at[k];
        all = at[k] < list.size() && list[at[k]] == position;
      }
      if (!all) continue;
      ++count;
      int row = position / columns, column = position % columns;
      if (auto e = on_match(target ? &target->at(row, column) : nullptr, grids[0].at(row, column)))
        return *e;
    }
  } else {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        bool all = true;
        for (size_t k = 0; k < grids.size() && all; ++k)
          all = s.criteria[k].Matches(grids[k].at(row, column));
        if (!all) continue;
        ++count;
        if (auto e =
                on_match(target ? &target->at(row, column) : nullptr, grids[0].at(row, column)))
          return *e;
      }
    }
  }
  bool empty_matches = true;
  for (const Criterion& c : s.criteria) empty_matches = empty_matches && c.Matches(Value());
  if (empty_matches)
    count += static_cast<double>(grids[0].rows()) * grids[0].columns() -
             static_cast<double>(rows) * columns;
  return count;
}

// The sum, least or greatest of the numbers among the matched target cells; texts, booleans and
// empty cells there are skipped, an error value is the result.
enum class Fold { kSum, kMin, kMax };

Result Aggregate(Arguments& args, const Selection& s, Fold fold) {
  double sum = 0, best = fold == Fold::kMin ? std::numeric_limits<double>::infinity()
                                            : -std::numeric_limits<double>::infinity();
  double numbers = 0;
  NumberOrError selected =
      Select(args, s, [&](const Value* v, const Value&) -> std::optional<Error> {
        if (v->is_error()) return v->error();
        if (!v->is_number()) return std::nullopt;
        sum += v->number(), ++numbers;
        best = fold == Fold::kMin ? std::min(best, v->number()) : std::max(best, v->number());
        return std::nullopt;
      });
  if (!selected.ok()) return Result::Err(selected.error());
  switch (fold) {
    case Fold::kSum:
      return NumberValue(sum);
    default:
      // https://support.microsoft.com/en-us/excel/maxifs-function: 0 when no cell is met.
      return NumberValue(numbers == 0 ? 0 : best);
  }
}

// SUMIF(range, criterion, [sum_range]) and AVERAGEIF: the third range takes the first one's
// shape from its own first cell.
// https://support.microsoft.com/en-us/excel/sumif-function
std::optional<Error> OneCriterion(Arguments& args, Selection& s) {
  std::optional<Error> error;
  std::optional<Area> range = RangeArgument(args, 0, error, "a range argument");
  if (!range) return error;
  s.ranges.push_back(*range);
  s.criterion_values.push_back(args.GetValue(1));
  s.criteria.emplace_back(s.criterion_values.back(), args.cells().date_system());
  s.target = range;
  if (LeftEmpty(args, 2)) Refuse(args, "its last range left empty");
  if (args.count() > 2) {
    std::optional<Area> given = RangeArgument(args, 2, error, "a range argument");
    if (!given) return error;
    s.target = Resized(*given, *range);
    if (!s.target) return Error::kRef;
  }
  return std::nullopt;
}

Result SumIf(Arguments& args) {
  Selection s;
  if (auto e = OneCriterion(args, s)) return Result::Err(*e);
  return Aggregate(args, s, Fold::kSum);
}

// https://support.microsoft.com/en-us/excel/averageif-function
// The page has booleans in the range ignored, where COUNTIF and SUMIF compare them with the
// criterion; where the two readings differ for a number that would be averaged, the call is
// refused.
Result AverageIf(Arguments& args) {
  Selection s;
  if (auto e = OneCriterion(args, s)) return Result::Err(*e);
  double sum = 0, numbers = 0;
  NumberOrError selected =
      Select(args, s, [&](const Value* v, const Value& cell) -> std::optional<Error> {
        if (v->is_error()) return v->error();
        if (!v->is_number()) return std::nullopt;
        if (cell.is_boolean())
          Refuse(args, "a boolean in the range that the criterion meets, which the page ignores");
        sum += v->number(), ++numbers;
        return std::nullopt;
      });
  if (!selected.ok()) return Result::Err(selected.error());
  if (numbers == 0) return Result::Err(Error::kDiv0);
  return NumberValue(sum / numbers);
}

// SUMIFS, AVERAGEIFS, MINIFS and MAXIFS: the target range first, then (range, criterion) pairs.
// https://support.microsoft.com/en-us/excel/sumifs-function
Result Ifs(Arguments& args, Fold fold) {
  Selection s;
  std::optional<Error> error;
  s.target = RangeArgument(args, 0, error, "a range argument");
  if (!s.target) return Result::Err(*error);
  if (auto e = ReadPairs(args, 1, s)) return Result::Err(*e);
  return Aggregate(args, s, fold);
}

Result SumIfs(Arguments& args) { return Ifs(args, Fold::kSum); }
// https://support.microsoft.com/en-us/excel/minifs-function
Result MinIfs(Arguments& args) { return Ifs(args, Fold::kMin); }
Result MaxIfs(Arguments& args) { return Ifs(args, Fold::kMax); }

// https://support.microsoft.com/en-us/excel/averageifs-function
// Only the numbers of average_range are averaged: its booleans and texts that read as numbers
// are skipped, and TRUE and FALSE in a criteria range are compared as they are, as COUNTIFS
// compares them (Excel's saved results show both, where the page says such cells may be
// "translated into numbers" and TRUE and FALSE read as 1 and 0). The page also reads an empty
// criteria cell as 0, where COUNTIFS and SUMIFS compare it as empty: where a number would be
// averaged under one reading and not the other, the call is refused.
Result AverageIfs(Arguments& args) {
  Selection s;
  std::optional<Error> error;
  s.target = RangeArgument(args, 0, error, "a range argument");
  if (!s.target) return Result::Err(*error);
  if (auto e = ReadPairs(args, 1, s)) return Result::Err(*e);
  double sum = 0, numbers = 0;
  NumberOrError selected =
      Select(args, s, [&](const Value* v, const Value&) -> std::optional<Error> {
        if (v->is_error()) return v->error();
        if (!v->is_number()) return std::nullopt;
        sum += v->number(), ++numbers;
        return std::nullopt;
      });
  if (!selected.ok()) return Result::Err(selected.error());
  // Where a number would be averaged under one reading of the empty criteria cells and not the
  // other.
  auto as_page_reads = [](const Value& cell) { return cell.is_empty() ? Value::Number(0) : cell; };
  Grids held(args.cells(), s);
  const std::vector<Grid>& grids = held.ranges;
  const Grid& target = *held.target;
  for (int row = 0; row < target.used_rows(); ++row) {
    for (int column = 0; column < target.used_columns(); ++column) {
      if (!target.at(row, column).is_number()) continue;
      bool as_is = true, as_read = true;
      for (size_t k = 0; k < grids.size(); ++k) {
        const Value& cell = grids[k].at(row, column);
        as_is = as_is && s.criteria[k].Matches(cell);
        as_read = as_read && s.criteria[k].Matches(as_page_reads(cell));
      }
      if (as_is != as_read)
        Refuse(args, "an empty cell in a criteria range, which the page reads as 0");
    }
  }
  if (numbers == 0) return Result::Err(Error::kDiv0);
  return NumberValue(sum / numbers);
}

// https://support.microsoft.com/en-us/excel/countif-function
Result CountIfs(Arguments& args) {
  Selection s;
  if (auto e = ReadPairs(args, 0, s)) return Result::Err(*e);
  return Select(args, s, [](const Value*, const Value&) { return std::optional<Error>(); })
      .ToValue();
}

// The ranges take only references: another value cannot come from a workbook Excel wrote.
constexpr ArgRule kRange = arg::Reference();
constexpr ArgRule kCriterion = arg::Value();

const FunctionEntry kFunctions[] = {
    {"AVERAGEIF", 2, 3, {kRange, kCriterion, kRange}, 0, false, AverageIf},
    {"AVERAGEIFS", 3, 255, {kRange, kRange, kCriterion}, 2, false, AverageIfs},
    {"COUNTIF", 2, 2, {kRange, kCriterion}, 0, false, CountIfs},
    // https://support.microsoft.com/en-us/excel/countifs-function
    {"COUNTIFS", 2, 254, {kRange, kCriterion}, 2, false, CountIfs},
    {"MAXIFS", 3, 255, {kRange, kRange, kCriterion}, 2, false, MaxIfs},
    {"MINIFS", 3, 255, {kRange, kRange, kCriterion}, 2, false, MinIfs},
    {"SUMIF", 2, 3, {kRange, kCriterion, kRange}, 0, false, SumIf},
    {"SUMIFS", 3, 255, {kRange, kRange, kCriterion}, 2, false, SumIfs},
};

}  // namespace

std::span<const FunctionEntry> CriteriaFunctions() { return kFunctions; }

}  // namespace corvatel::engine
