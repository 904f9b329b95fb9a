// SUBTOTAL: AVERAGE, COUNT, COUNTA, MAX, MIN, PRODUCT, STDEV, STDEVP, SUM, VAR or VARP of the
// cells of its references, leaving out rows a filter hides (and with 101-111 rows hidden any
// way) and cells that are themselves SUBTOTAL results. The workbook says which rows are hidden
// and which cells call SUBTOTAL (CellSource::RowShown and IsSubtotalCell).
#include <cmath>
#include <limits>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// What the eleven functions need of the cells: their numbers, and the count of values.
struct Tally {
  std::vector<double> numbers;
  double values = 0;  // COUNTA's
};

// The mean and the sum of squared deviations from it.
double Deviations(const std::vector<double>& x, double& mean) {
  double sum = 0;
  for (double v : x) sum += v;
  mean = sum / static_cast<double>(x.size());
  double squares = 0;
  for (double v : x) squares += (v - mean) * (v - mean);
  return squares;
}

// STDEV, STDEVP, VAR, VARP: `sample` divides by n - 1, `root` takes the square root.
Value Spread(const std::vector<double>& x, bool sample, bool root) {
  size_t n = x.size();
  if (n == 0 || (sample && n < 2)) return Value::Err(Error::kDiv0);
  double mean;
  double variance = Deviations(x, mean) / static_cast<double>(sample ? n - 1 : n);
  return NumberValue(root ? std::sqrt(variance) : variance);
}

Value Apply(int function, const Tally& t) {
  const std::vector<double>& x = t.numbers;
  double sum = 0, product = 1;
  for (double v : x) sum += v, product *= v;
  switch (function) {
    case 1:
      if (x.empty()) return Value::Err(Error::kDiv0);
      return NumberValue(sum / static_cast<double>(x.size()));
    case 2:
      return Value::Number(static_cast<double>(x.size()));
    case 3:
      return Value::Number(t.values);
    case 4:
    case 5: {
      if (x.empty()) return Value::Number(0);
      double best = x[0];
      for (double v : x) best = function == 4 ? std::max(best, v) : std::min(best, v);
      return NumberValue(best);
    }
    case 6:
      return NumberValue(x.empty() ? 0 : product);
    case 7:
      return Spread(x, true, true);
    case 8:
      return Spread(x, false, true);
    case 9:
      return NumberValue(sum);
    case 10:
      return Spread(x, true, false);
    default:
      return Spread(x, false, false);
  }
}

// https://support.microsoft.com/en-us/Excel/subtotal-function
Result Subtotal(Arguments& args) {
  double number = args.number(0);
  if (number != std::trunc(number)) Refuse(args, "a function_num that is not an integer");
  if (!((number >= 1 && number <= 11) || (number >= 101 && number <= 111)))
    return Result::Err(Error::kValue);
  int function = static_cast<int>(number) % 100;
  bool skip_hidden = number > 100;
  bool counts_errors = function == 2 || function == 3;
  CellSource& cells = args.cells();
  Tally tally;
  for (int i = 1; i < args.count(); ++i) {
    Result r = args.Get(i);
    if (r.is_value() && r.value().is_error()) return r;
    if (!r.is_reference()) Refuse(args, "an argument that is not a reference");
    for (const Area& area : r.reference().areas) {
      const cells::RangeAddress& range = area.range;
      int last_row = std::min(range.last_row, cells.LastRow(area.sheet));
      int last_column = std::min(range.last_column, cells.LastColumn(area.sheet));
      for (int row = range.first_row; row <= last_row; ++row) {
        using State = CellSource::RowState;
        State state = cells.RowShown(area.sheet, row);
        if (state != State::kShown && (skip_hidden || state == State::kFiltered)) continue;
        if (state == State::kHiddenOrFiltered)
          Refuse(args, "a hidden row (" + std::to_string(row) +
                           ") that the workbook cannot tell hidden by hand from filtered");
        for (int column = range.first_column; column <= last_column; ++column) {
          if (cells.IsSubtotalCell(area.sheet, row, column)) continue;
          if (cells.IsAggregateCell(area.sheet, row, column))
            Refuse(args, "a cell computed by AGGREGATE, which SUBTOTAL's page does not say it "
                         "leaves out");
          const Value& v = cells.CellValue(area.sheet, row, column);
          if (v.is_error() && !counts_errors) return v;
          tally.values += !v.is_empty();
          if (v.is_number()) tally.numbers.push_back(v.number());
        }
      }
    }
  }
  return Apply(function, tally);
}

const FunctionEntry kFunctions[] = {
    {"SUBTOTAL", 2, 255, {arg::Number(), arg::Reference()}, 1, false, Subtotal},
};

}  // namespace

std::span<const FunctionEntry> SubtotalFunctions() { return kFunctions; }

}  // namespace corvatel::engine
