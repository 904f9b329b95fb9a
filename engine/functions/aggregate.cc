// AGGREGATE: one of nineteen functions (AVERAGE ... QUARTILE.EXC) of its references' numbers,
// leaving out what its options say: nested SUBTOTAL and AGGREGATE cells, hidden rows, error
// values. The arithmetic is the statistical functions' own (engine/rules' descriptive and order
// statistics); what is left out is read from the workbook as SUBTOTAL reads it
// (CellSource::RowShown, IsSubtotalCell and IsAggregateCell). And PERCENTOF, a sum's share of
// another.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/descriptive_statistics.h"
#include "engine/rules/order_statistics.h"

namespace corvatel::engine {

namespace {

Result Out(NumberOrError n) { return n.ok() ? NumberValue(n.number()) : Result::Err(n.error()); }

// What the options (0-7) leave out.
struct Leaving {
  bool nested;  // cells whose formulas call SUBTOTAL or AGGREGATE (0-3)
  bool hidden;  // every hidden row (1, 3, 5, 7)
  bool errors;  // error values (2, 3, 6, 7)
};

Leaving LeavingOf(int options) {
  return {options <= 3, options % 2 == 1, options == 2 || options == 3 || options >= 6};
}

// The values AGGREGATE reads: the numbers, the count of values (COUNTA's) and the first error
// value met that the options do not leave out.
struct Tally {
  std::vector<double> numbers;
  double values = 0;
  std::optional<Error> error;

  // Returns false once an error decides the result.
  bool Add(const Value& v, const Leaving& leaving) {
    if (v.is_error()) {
      if (leaving.errors) return true;
      error = v.error();
      return false;
    }
    values += !v.is_empty();
    if (v.is_number()) numbers.push_back(v.number());
    return true;
  }
};

// The cells of a reference, each area row by row, without what the options leave out. A row
// a filter may have hidden is refused where the options keep hidden rows: the page does not say
// whether AGGREGATE, unlike SUBTOTAL 1-11, reads those.
void ReadReference(Arguments& args, const Reference& reference, const Leaving& leaving,
                   Tally& tally) {
  CellSource& cells = args.cells();
  for (const Area& area : reference.areas) {
    const cells::RangeAddress& range = area.range;
    int last_row = std::min(range.last_row, cells.LastRow(area.sheet));
    int last_column = std::min(range.last_column, cells.LastColumn(area.sheet));
    for (int row = range.first_row; row <= last_row; ++row) {
      using State = CellSource::RowState;
      State state = cells.RowShown(area.sheet, row);
      if (state != State::kShown && leaving.hidden) continue;
      if (state == State::kFiltered || state == State::kHiddenOrFiltered)
        Refuse(args, "a row (" + std::to_string(row) +
                         ") a filter may have hidden, which the page does not say options 0, 2, "
                         "4 and 6 read");
      for (int column = range.first_column; column <= last_column; ++column) {
        if (leaving.nested && (cells.IsSubtotalCell(area.sheet, row, column) ||
                               cells.IsAggregateCell(area.sheet, row, column)))
          continue;
        if (!tally.Add(cells.CellValue(area.sheet, row, column), leaving)) return;
      }
    }
  }
}

NumberOrError Mean(Sample x) {
  if (x.empty()) return Error::kDiv0;
  double sum = 0;
  for (double v : x) sum += v;
  return sum / static_cast<double>(x.size());
}

// Functions 1-13 of the numbers read.
NumberOrError Apply(int function, const Tally& t) {
  const std::vector<double>& x = t.numbers;
  switch (function) {
    case 1:
      return Mean(x);
    case 2:
      return static_cast<double>(x.size());
    case 3:
      return t.values;
    case 4:
      return x.empty() ? 0.0 : *std::max_element(x.begin(), x.end());
    case 5:
      return x.empty() ? 0.0 : *std::min_element(x.begin(), x.end());
    case 6: {
      double product = 1;
      for (double v : x) product *= v;
      return x.empty() ? 0.0 : product;
    }
    case 7:
      return StdevS(x);
    case 8:
      return StdevP(x);
    case 9: {
      double sum = 0;
      for (double v : x) sum += v;
      return sum;
    }
    case 10:
      return VarS(x);
    case 11:
      return VarP(x);
    case 12:
      return Median(x);
    default:
      return ModeSngl(x);
  }
}

// Functions 14-19 of the numbers read and k; LARGE's and SMALL's k that is not a whole number
// is refused, as those functions refuse it.
NumberOrError ApplyWithK(Arguments& args, int function, Sample x, double k) {
  switch (function) {
    case 14:
    case 15:
      if (k != std::trunc(k)) Refuse(args, "a k that is not a whole number");
      return function == 14 ? Large(x, k) : Small(x, k);
    case 16:
      return PercentileInc(x, k);
    case 17:
      return QuartileInc(x, k);
    case 18:
      return PercentileExc(x, k);
    default:
      return QuartileExc(x, k);
  }
}

// The array form's k: one value read as a number.
std::optional<Error> ReadK(Arguments& args, const Leaving& leaving, double& k) {
  const Result& r = args.Get(3);
  Value v;
  if (r.is_value()) {
    v = r.value();
  } else {
    Grid grid(args.cells(), r);
    if (!grid.ok() || grid.rows() != 1 || grid.columns() != 1)
      Refuse(args, "a k of more than one value");
    v = grid.at(0, 0);
  }
  if (v.is_error() && leaving.errors)
    Refuse(args, "an error value as k, which the page does not say the options leave out");
  NumberOrError n = ToNumber(v);
  if (!n.ok()) return n.error();
  k = n.number();
  return std::nullopt;
}

// AGGREGATE(function_num, options, ref1, [ref2], ...) and AGGREGATE(function_num, options,
// array, k). Functions 1-13 take references only ("invalid types: actual data, arrays");
// 14-19 an array or a reference and k, without which they are #VALUE!. An array that is
// computed (A1:A9*(B1:B9>0)) has no rows to hide nor nested cells: only its errors may be left
// out.
// https://support.microsoft.com/en-us/excel/aggregate-function
Result Aggregate(Arguments& args) {
  double number = args.number(0), options = args.number(1);
  if (number != std::trunc(number)) Refuse(args, "a function_num that is not an integer");
  if (options != std::trunc(options)) Refuse(args, "options that are not an integer");
  if (number < 1 || number > 19 || options < 0 || options > 7) return Result::Err(Error::kValue);
  const int function = static_cast<int>(number);
  const Leaving leaving = LeavingOf(static_cast<int>(options));
  const bool array_form = function >= 14;
  if (array_form && args.count() < 4) return Result::Err(Error::kValue);
  if (array_form && args.count() > 4) Refuse(args, "more arguments than array and k");

  Tally tally;
  for (int i = 2; i < (array_form ? 3 : args.count()); ++i) {
    if (args.missing(i)) Refuse(args, "a ref left empty");
    const Result& r = args.Get(i);
    if (r.is_reference()) {
      ReadReference(args, r.reference(), leaving, tally);
    } else if (!array_form) {
      if (!r.is_value() || !r.value().is_error()) return Result::Err(Error::kValue);
      if (leaving.errors) Refuse(args, "an error value as ref, which the page leaves open");
      return r;
    } else if (r.is_value()) {
      if (r.value().is_error()) {
        tally.Add(r.value(), leaving);
      } else {
        NumberOrError n = ToNumber(r.value());
        if (!n.ok()) return Result::Err(n.error());
        tally.numbers.push_back(n.number());
      }
    } else {
      for (const Value& v : r.array().values)
        if (!tally.Add(v, leaving)) break;
    }
    if (tally.error) {
      // COUNT and COUNTA count what the other functions fail on; what they make of an error
      // value the options keep, the page does not say.
      if (function == 2 || function == 3)
        Refuse(args, "an error value COUNT or COUNTA would meet, which the page leaves open");
      return Result::Err(*tally.error);
    }
  }
  if (!array_form) return Out(Apply(function, tally));
  double k;
  if (auto e = ReadK(args, leaving, k)) return Result::Err(*e);
  return Out(ApplyWithK(args, function, tally.numbers, k));
}

// PERCENTOF(data_subset, data_all): the sum of the first over the sum of the second, each
// summed as SUM sums its argument; #DIV/0! where the second sums to 0.
// https://support.microsoft.com/en-us/excel/percentof-function
Result PercentOf(Arguments& args) {
  double sums[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (args.missing(i)) Refuse(args, "an argument left empty");
    const Result& r = args.Get(i);
    if (r.is_value()) {
      NumberOrError n = ToNumber(r.value());
      if (!n.ok()) return Result::Err(n.error());
      sums[i] = n.number();
      continue;
    }
    std::optional<Error> error;
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      if (v.is_error()) error = v.error();
      if (v.is_number()) sums[i] += v.number();
      return !error;
    });
    if (error) return Result::Err(*error);
  }
  if (sums[1] == 0) return Result::Err(Error::kDiv0);
  return NumberValue(sums[0] / sums[1]);
}

const FunctionEntry kFunctions[] = {
    {"AGGREGATE", 3, 255, {arg::Number(), arg::Number(), arg::Array()}, 1, false, Aggregate},
    {"PERCENTOF", 2, 2, {arg::Array(), arg::Array()}, 0, false, PercentOf},
};

}  // namespace

std::span<const FunctionEntry> AggregateFunctions() { return kFunctions; }

}  // namespace corvatel::engine
