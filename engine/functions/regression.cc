// The least-squares fits: LINEST and LOGEST (coefficients and, asked for, the statistics of the
// fit), TREND and GROWTH (the fit's values at new points). The arithmetic is engine/rules'
// least_squares; here the arguments are read and the points paired as the pages say.
#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/least_squares.h"

namespace corvatel::engine {

namespace {

struct Table {
  int rows = 0, columns = 0;
  std::vector<double> values;  // row by row
  double at(int row, int column) const {
    return values[static_cast<size_t>(row) * columns + column];
  }
};

// The argument as a table of numbers: an error value in it is the result, a cell that holds no
// number (empty, a text, a boolean) #VALUE!, as Excel saved GROWTH over a range ending in TRUE
// and "Hola".
std::optional<Error> ReadTable(Arguments& args, int index, Table& t) {
  const Result& r = args.Get(index);
  if (r.is_value() && r.value().is_error()) return r.value().error();
  Grid grid(args.cells(), r);
  if (!grid.ok()) Refuse(args, "a reference of several areas");
  t.rows = grid.rows(), t.columns = grid.columns();
  if (static_cast<double>(t.rows) * t.columns > 2097152)
    Refuse(args, "an array beyond 2,097,152 cells");
  t.values.reserve(static_cast<size_t>(t.rows) * t.columns);
  for (int row = 0; row < t.rows; ++row)
    for (int column = 0; column < t.columns; ++column) {
      const Value& v = grid.at(row, column);
      if (v.is_error()) return v.error();
      if (!v.is_number()) return Error::kValue;
      t.values.push_back(v.number());
    }
  return std::nullopt;
}

// How the x's of a fit are laid against its y's: one variable in y's shape, or, for y's in one
// column (row), a variable in each column (row) of the x's.
enum class Layout { kSameShape, kColumns, kRows };

struct Points {
  Table y, x;
  Layout layout = Layout::kSameShape;
  int n = 0, k = 1;
  std::vector<double> x_by_point;  // n points of k variables
  bool logarithmic = false;
};

// The k variables of point i of a table laid out as `layout` says.
void PointOf(const Table& t, Layout layout, int k, int i, double* point) {
  for (int j = 0; j < k; ++j) {
    switch (layout) {
      case Layout::kSameShape:
        point[j] = t.values[i];
        break;
      case Layout::kColumns:
        point[j] = t.at(i, j);
        break;
      case Layout::kRows:
        point[j] = t.at(j, i);
        break;
    }
  }
}

// known_y's and known_x's (left out or left empty: 1, 2, 3, ... in y's shape). #REF! for x's
// that fit none of the layouts; LOGEST's and GROWTH's y's #NUM! at or below zero.
std::optional<Error> ReadPoints(Arguments& args, bool logarithmic, Points& p) {
  p.logarithmic = logarithmic;
  if (auto e = ReadTable(args, 0, p.y)) return e;
  p.n = p.y.rows * p.y.columns;
  if (args.count() > 1 && !args.missing(1)) {
    if (auto e = ReadTable(args, 1, p.x)) return e;
  } else {
    p.x.rows = p.y.rows, p.x.columns = p.y.columns;
    for (int i = 1; i <= p.n; ++i) p.x.values.push_back(i);
  }
  if (p.x.rows == p.y.rows && p.x.columns == p.y.columns) {
    p.layout = Layout::kSameShape, p.k = 1;
  } else if (p.y.columns == 1 && p.x.rows == p.y.rows) {
    p.layout = Layout::kColumns, p.k = p.x.columns;
  } else if (p.y.rows == 1 && p.x.columns == p.y.columns) {
    p.layout = Layout::kRows, p.k = p.x.rows;
  } else {
    return Error::kRef;
  }
  if (logarithmic) {
    for (double& y : p.y.values) {
      if (!(y > 0)) return Error::kNum;
      y = std::log(y);
    }
  }
  p.x_by_point.resize(static_cast<size_t>(p.n) * p.k);
  for (int i = 0; i < p.n; ++i)
    PointOf(p.x, p.layout, p.k, i, &p.x_by_point[static_cast<size_t>(i) * p.k]);
  return std::nullopt;
}

// const: TRUE when left out. `empty_is_left_out`: left empty it is TRUE too, as Excel saved
// LINEST(y,x,,TRUE) and LOGEST(y,x,,TRUE); otherwise an empty const is refused.
std::optional<Error> ReadConstant(Arguments& args, int index, bool empty_is_left_out,
                                  bool& constant) {
  constant = true;
  if (index >= args.count()) return std::nullopt;
  if (args.missing(index)) {
    if (!empty_is_left_out) Refuse(args, "a const left empty");
    return std::nullopt;
  }
  if (auto e = args.Take(index)) return e;
  constant = args.logical(index);
  return std::nullopt;
}

LeastSquaresFit Fit(Arguments& args, const Points& p, bool constant) {
  LeastSquaresFit fit = FitLeastSquares(p.y.values, p.x_by_point, p.n, p.k, constant);
  if (fit.collinear)
    Refuse(args,
           "x's that are collinear or fewer points than coefficients (Excel drops variables)");
  return fit;
}

Value Number(double n, bool exponential) { return NumberValue(exponential ? std::exp(n) : n); }

// LINEST(known_y's, [known_x's], [const], [stats]) and LOGEST: {mk, ..., m1, b} and with stats
// the four rows of statistics beneath, #N/A where the table has no statistic (and for seb
// without a constant). LOGEST's coefficients are e raised to the fit of ln y; its statistics
// are that fit's.
// https://support.microsoft.com/en-us/office/linest-function-84d7d0d9-6e50-4101-977a-fa7abf772b6d
// https://support.microsoft.com/en-us/office/logest-function-f27462d8-3657-4030-866b-a272c1d18b4b
template <bool kLogarithmic>
Result Estimate(Arguments& args) {
  Points p;
  if (auto e = ReadPoints(args, kLogarithmic, p)) return Result::Err(*e);
  bool constant;
  if (auto e = ReadConstant(args, 2, true, constant)) return Result::Err(*e);
  bool stats = false;
  if (args.count() > 3) {
    if (auto e = args.Take(3)) return Result::Err(*e);
    stats = args.logical(3);
  }
  const LeastSquaresFit fit = Fit(args, p, constant);
  const int columns = p.k + 1, rows = stats ? 5 : 1;
  Array a{rows, columns,
          std::vector<Value>(static_cast<size_t>(rows) * columns, Value::Err(Error::kNA))};
  auto set = [&](int row, int column, Value v) {
    a.values[static_cast<size_t>(row) * columns + column] = v;
  };
  for (int j = 0; j < p.k; ++j) set(0, p.k - 1 - j, Number(fit.slopes[j], kLogarithmic));
  set(0, p.k, Number(fit.intercept, kLogarithmic));
  if (stats) {
    const double figures[] = {fit.r_squared,          fit.y_error,       fit.f,
                              fit.degrees_of_freedom, fit.ss_regression, fit.ss_residual,
                              fit.intercept_error};
    for (double figure : figures)
      if (!std::isfinite(figure))
        Refuse(args, "statistics of a fit without residual degrees of freedom or residuals");
    for (double e : fit.slope_errors)
      if (!std::isfinite(e))
        Refuse(args, "statistics of a fit without residual degrees of freedom");
    for (int j = 0; j < p.k; ++j) set(1, p.k - 1 - j, NumberValue(fit.slope_errors[j]));
    if (constant) set(1, p.k, NumberValue(fit.intercept_error));
    set(2, 0, NumberValue(fit.r_squared)), set(2, 1, NumberValue(fit.y_error));
    set(3, 0, NumberValue(fit.f)), set(3, 1, NumberValue(fit.degrees_of_freedom));
    set(4, 0, NumberValue(fit.ss_regression)), set(4, 1, NumberValue(fit.ss_residual));
  }
  if (rows == 1 && columns == 1) return a.values[0];
  return a;
}

// TREND(known_y's, [known_x's], [new_x's], [const]) and GROWTH: the fit's values at new_x's
// (left out: the known x's), in new_x's shape for one variable, else one for each of its rows
// (y's in a column) or columns (y's in a row); #REF! for new x's of another count of variables.
// https://support.microsoft.com/en-us/office/trend-function-e2f135f0-8827-4096-9873-9a7cf7b51ef1
// https://support.microsoft.com/en-us/office/growth-function-541a91dc-3d5e-437d-b156-21324e68b80d
template <bool kLogarithmic>
Result Project(Arguments& args) {
  Points p;
  if (auto e = ReadPoints(args, kLogarithmic, p)) return Result::Err(*e);
  Table fresh;
  if (args.count() > 2 && !args.missing(2)) {
    if (auto e = ReadTable(args, 2, fresh)) return Result::Err(*e);
  } else {
    fresh = p.x;
  }
  bool constant;
  if (auto e = ReadConstant(args, 3, false, constant)) return Result::Err(*e);
  int rows, columns, count;
  Layout layout = p.layout;
  if (p.k == 1) {
    rows = fresh.rows, columns = fresh.columns, count = rows * columns, layout = Layout::kSameShape;
  } else if (p.layout == Layout::kColumns && fresh.columns == p.k) {
    rows = fresh.rows, columns = 1, count = rows;
  } else if (p.layout == Layout::kRows && fresh.rows == p.k) {
    rows = 1, columns = fresh.columns, count = columns;
  } else {
    return Result::Err(Error::kRef);
  }
  const LeastSquaresFit fit = Fit(args, p, constant);
  Array a{rows, columns, {}};
  a.values.reserve(count);
  std::vector<double> point(p.k);
  for (int i = 0; i < count; ++i) {
    PointOf(fresh, layout, p.k, i, point.data());
    a.values.push_back(Number(FittedValue(fit, point), kLogarithmic));
  }
  if (count == 1) return a.values[0];
  return a;
}

constexpr ArgRule kA = arg::Array();
constexpr ArgRule kL = arg::Logical();

const FunctionEntry kFunctions[] = {
    {"GROWTH", 1, 4, {kA, kA, kA, kL}, 0, false, Project<true>},
    {"LINEST", 1, 4, {kA, kA, kL, kL}, 0, false, Estimate<false>},
    {"LOGEST", 1, 4, {kA, kA, kL, kL}, 0, false, Estimate<true>},
    {"TREND", 1, 4, {kA, kA, kA, kL}, 0, false, Project<false>},
};

}  // namespace

std::span<const FunctionEntry> RegressionFunctions() { return kFunctions; }

}  // namespace corvatel::engine
