// The functions whose results are arrays, and the matrix functions: MMULT, MDETERM, MINVERSE,
// MUNIT, SEQUENCE and RANDARRAY.
#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/matrices.h"

namespace corvatel::engine {

namespace {

// The most cells an array result may have (the engine's limit for arrays held in memory).
constexpr double kMostCells = 2097152;

struct Matrix {
  int rows = 0, columns = 0;
  std::vector<double> values;
};

// The argument as a matrix of numbers: an error entry is the result, any other entry that is not
// a number (an empty cell, a text, a boolean) #VALUE!.
std::optional<Error> ReadMatrix(Arguments& args, int index, Matrix& m) {
  const Result& r = args.Get(index);
  if (r.is_value() && r.value().is_error()) return r.value().error();
  Grid grid(args.cells(), r);
  if (!grid.ok()) return Error::kValue;
  m.rows = grid.rows(), m.columns = grid.columns();
  if (m.rows * static_cast<double>(m.columns) > kMostCells)
    Refuse(args, "a matrix beyond 2,097,152 cells");
  m.values.reserve(static_cast<size_t>(m.rows) * m.columns);
  for (int row = 0; row < m.rows; ++row)
    for (int column = 0; column < m.columns; ++column) {
      const Value& v = grid.at(row, column);
      if (v.is_error()) return v.error();
      if (!v.is_number()) return Error::kValue;
      m.values.push_back(v.number());
    }
  return std::nullopt;
}

Result ToArray(int rows, int columns, const std::vector<double>& values) {
  Array a{rows, columns, {}};
  a.values.reserve(values.size());
  for (double v : values) a.values.push_back(NumberValue(v));
  if (rows == 1 && columns == 1) return a.values[0];
  return a;
}

// https://support.microsoft.com/en-us/excel/mmult-function: #VALUE! unless array1 has as many
// columns as array2 has rows.
Result Mmult(Arguments& args) {
  Matrix a, b;
  if (auto e = ReadMatrix(args, 0, a)) return Result::Err(*e);
  if (auto e = ReadMatrix(args, 1, b)) return Result::Err(*e);
  if (a.columns != b.rows) return Result::Err(Error::kValue);
  std::vector<double> product = MatrixProduct(a.values, b.values, a.rows, a.columns, b.columns);
  // A product that overflows anywhere is one #NUM!, as Excel gives it.
  for (double v : product)
    if (!std::isfinite(v)) return Result::Err(Error::kNum);
  return ToArray(a.rows, b.columns, product);
}

// https://support.microsoft.com/en-us/excel/mdeterm-function: #VALUE! for a matrix that is not
// square.
Result Mdeterm(Arguments& args) {
  Matrix m;
  if (auto e = ReadMatrix(args, 0, m)) return Result::Err(*e);
  if (m.rows != m.columns) return Result::Err(Error::kValue);
  return NumberValue(Determinant(m.values, m.rows));
}

// https://support.microsoft.com/en-us/excel/minverse-function: #VALUE! for a matrix that is not
// square, #NUM! for a singular one.
Result Minverse(Arguments& args) {
  Matrix m;
  if (auto e = ReadMatrix(args, 0, m)) return Result::Err(*e);
  if (m.rows != m.columns) return Result::Err(Error::kValue);
  std::vector<double> inverse = Inverse(m.values, m.rows);
  if (inverse.empty()) return Result::Err(Error::kNum);
  return ToArray(m.rows, m.rows, inverse);
}

// The size of an array result, from an argument already held to be 1 or more.
int Size(Arguments& args, double n) {
  if (n > kMostCells) Refuse(args, "an array beyond 2,097,152 cells");
  return static_cast<int>(n);
}

// https://support.microsoft.com/en-us/excel/munit-function: the identity matrix of the
// dimension; #VALUE! below 1.
Result Munit(Arguments& args) {
  const int n = Size(args, args.integer(0));
  if (static_cast<double>(n) * n > kMostCells) Refuse(args, "an array beyond 2,097,152 cells");
  std::vector<double> values(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) values[i * n + i] = 1;
  return ToArray(n, n, values);
}

// The rows and columns of SEQUENCE and RANDARRAY; Excel's result for none (#CALC!) is an error
// the engine does not have, so that is refused.
bool Shape(Arguments& args, int& rows, int& columns) {
  const double r = args.integer(0), c = args.integer(1);
  if (r < 1 || c < 1) Refuse(args, "an array of no rows or columns (#CALC! in Excel)");
  if (r * c > kMostCells) Refuse(args, "an array beyond 2,097,152 cells");
  rows = static_cast<int>(r), columns = static_cast<int>(c);
  return true;
}

// SEQUENCE's argument: one left out or left empty is 1 (SEQUENCE(3,,10) is 10, 11, 12); an
// error is passed on.
std::optional<Error> SequenceArgument(Arguments& args, int index, double& n) {
  n = 1;
  if (index >= args.count() || args.missing(index)) return std::nullopt;
  Value v = args.GetValue(index);
  if (v.is_empty()) return std::nullopt;
  NumberOrError number = ToNumber(v);
  if (!number.ok()) return number.error();
  n = number.number();
  return std::nullopt;
}

// https://support.microsoft.com/en-us/excel/sequence-function: start, start + step, ... row by
// row; #VALUE! for rows or columns below 1 once truncated, as Excel saved SEQUENCE(0.3).
Result Sequence(Arguments& args) {
  double shape[4];
  for (int i = 0; i < 4; ++i)
    if (auto e = SequenceArgument(args, i, shape[i])) return Result::Err(*e);
  const double r = std::trunc(shape[0]), c = std::trunc(shape[1]);
  if (!(r >= 1 && c >= 1)) return Result::Err(Error::kValue);
  if (r * c > kMostCells) Refuse(args, "an array beyond 2,097,152 cells");
  const int rows = static_cast<int>(r), columns = static_cast<int>(c);
  const double start = shape[2], step = shape[3];
  std::vector<double> values(static_cast<size_t>(rows) * columns);
  for (size_t i = 0; i < values.size(); ++i) values[i] = start + step * static_cast<double>(i);
  return ToArray(rows, columns, values);
}

// https://support.microsoft.com/en-us/excel/randarray-function: numbers from min to max (whole
// numbers when `whole_number`); #VALUE! when min is above max.
Result RandArray(Arguments& args) {
  int rows, columns;
  Shape(args, rows, columns);
  const double low = args.number(2), high = args.number(3);
  const bool whole = args.logical(4);
  if (low > high) return Result::Err(Error::kValue);
  if (whole && (low != std::trunc(low) || high != std::trunc(high)))
    return Result::Err(Error::kValue);
  std::vector<double> values(static_cast<size_t>(rows) * columns);
  for (double& v : values) {
    const double u = args.cells().Random();
    v = whole ? low + std::min(std::floor(u * (high - low + 1)), high - low)
              : low + u * (high - low);
  }
  return ToArray(rows, columns, values);
}

constexpr ArgRule kNumber = arg::Number();

const FunctionEntry kFunctions[] = {
    {"MDETERM", 1, 1, {arg::Array()}, 0, false, Mdeterm},
    {"MINVERSE", 1, 1, {arg::Array()}, 0, false, Minverse},
    {"MMULT", 2, 2, {arg::Array(), arg::Array()}, 0, false, Mmult},
    {"MUNIT", 1, 1, {arg::Integer().AtLeast(1, Error::kValue)}, 0, false, Munit},
    {"RANDARRAY",
     0,
     5,
     {arg::Integer().Or(1), arg::Integer().Or(1), kNumber.Or(0), kNumber.Or(1), arg::Logical()},
     0,
     true,
     RandArray},
    {"SEQUENCE",
     1,
     4,
     {arg::Value(), arg::Value(), arg::Value(), arg::Value()},
     0,
     false,
     Sequence},
};

}  // namespace

std::span<const FunctionEntry> MatrixFunctions() { return kFunctions; }

}  // namespace corvatel::engine
