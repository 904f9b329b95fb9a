// SUM, SUMPRODUCT, ABS, SIGN, INT, TRUNC, ROUND, ROUNDUP, ROUNDDOWN, MOD, POWER, SQRT, EXP, LN,
// LOG, LOG10, RAND and RANDBETWEEN.
#include <cmath>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/rounding.h"

namespace corvatel::engine {

namespace {

Result Sum(Arguments& args) {
  double sum = 0;
  if (auto error = ForEachNumber(args, 0, true, [&](double n) { sum += n; }))
    return Result::Err(*error);
  return NumberValue(sum);
}

// https://support.microsoft.com/en-us/office/sumproduct-function-16753e75-9f68-4874-94ac-4d2145a2fd2e
// Entries that are not numbers, booleans included, count as 0.
Result SumProduct(Arguments& args) {
  std::vector<Result> results;
  std::vector<Grid> grids;
  results.reserve(args.count());
  for (int i = 0; i < args.count(); ++i) {
    results.push_back(args.Get(i));
    if (results.back().is_value() && results.back().value().is_error()) return results.back();
  }
  for (const Result& r : results) {
    grids.emplace_back(args.cells(), r);
    if (!grids.back().ok() || grids.back().rows() != grids[0].rows() ||
        grids.back().columns() != grids[0].columns())
      return Result::Err(Error::kValue);
  }
  // Past a range's last used row or column every product has an empty factor.
  int rows = grids[0].rows(), columns = grids[0].columns();
  for (const Grid& g : grids) {
    rows = std::min(rows, g.used_rows());
    columns = std::min(columns, g.used_columns());
  }
  double sum = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      double product = 1;
      for (const Grid& g : grids) {
        const Value& v = g.at(row, column);
        if (v.is_error()) return v;
        product *= v.is_number() ? v.number() : 0;
      }
      sum += product;
    }
  }
  return NumberValue(sum);
}

// The functions of one number.
template <Value (*F)(double)>
Result OfNumber(Arguments& args) {
  return F(args.number(0));
}

// https://support.microsoft.com/en-us/office/abs-function-3420200f-5628-4e8c-99da-c99d7c87713c
Value AbsOf(double x) { return NumberValue(std::fabs(x)); }
// https://support.microsoft.com/en-us/excel/sign-function
Value SignOf(double x) { return Value::Number(x > 0 ? 1 : x < 0 ? -1 : 0); }
// https://support.microsoft.com/en-us/office/int-function-a6c4af9e-356d-4369-ab6a-cb1fd9d343ef
Value IntOf(double x) { return NumberValue(Int(x)); }
// https://support.microsoft.com/en-us/excel/sqrt-function: #NUM! below 0.
Value SqrtOf(double x) { return NumberValue(std::sqrt(x)); }
// https://support.microsoft.com/en-us/excel/exp-function
Value ExpOf(double x) { return NumberValue(std::exp(x)); }
// https://support.microsoft.com/en-us/excel/ln-function: of positive numbers only.
Value LnOf(double x) { return NumberValue(std::log(x)); }
// https://support.microsoft.com/en-us/excel/log10-function
Value Log10Of(double x) { return NumberValue(std::log10(x)); }

// ROUND, ROUNDUP, ROUNDDOWN and TRUNC, whose digits TRUNC alone may leave out.
// https://support.microsoft.com/en-us/office/round-function-c018c5d8-40fb-4053-90b1-b3e7f61a213c
template <double (*F)(double, double)>
Result RoundFamily(Arguments& args) {
  return NumberValue(F(args.number(0), args.number(1)));
}

// https://support.microsoft.com/en-us/office/mod-function-9b6cd169-b6ee-406a-a97b-edf2a9dc24f3
Result ModFunction(Arguments& args) { return Mod(args.number(0), args.number(1)).ToValue(); }

// POWER is the "^" operator's arithmetic.
// https://support.microsoft.com/en-us/office/power-function-d3f2908b-56f4-4c3f-895a-07fb519c362a
Result Power(Arguments& args) {
  return ApplyOperator(Operator::kPower, Value::Number(args.number(0)),
                       Value::Number(args.number(1)));
}

// LOG(number, [base]): base 10 when left out; #DIV/0! for base 1, #NUM! for either not above 0.
// https://support.microsoft.com/en-us/excel/log-function
Result Log(Arguments& args) {
  double base = args.number(1);
  if (base == 1) return Result::Err(Error::kDiv0);
  return NumberValue(std::log(args.number(0)) / std::log(base));
}

// https://support.microsoft.com/en-us/excel/rand-function
Result Rand(Arguments& args) { return Value::Number(args.cells().Random()); }

// https://support.microsoft.com/en-us/excel/randbetween-function: an integer from bottom to top,
// #NUM! when bottom is above top. The page does not say how bounds that are not integers are
// read.
Result RandBetween(Arguments& args) {
  double bottom = args.number(0), top = args.number(1);
  if (bottom > top) return Result::Err(Error::kNum);
  if (bottom != std::trunc(bottom) || top != std::trunc(top))
    Refuse(args, "a bound that is not an integer");
  double span = top - bottom + 1;
  return NumberValue(bottom + std::min(std::floor(args.cells().Random() * span), span - 1));
}

constexpr ArgSpec kNumber = arg::Number();

const FunctionEntry kFunctions[] = {
    {"ABS", 1, 1, {kNumber}, 0, false, OfNumber<AbsOf>},
    {"EXP", 1, 1, {kNumber}, 0, false, OfNumber<ExpOf>},
    {"INT", 1, 1, {kNumber}, 0, false, OfNumber<IntOf>},
    {"LN", 1, 1, {kNumber.Above(0)}, 0, false, OfNumber<LnOf>},
    {"LOG", 1, 2, {kNumber.Above(0), kNumber.Or(10).Above(0)}, 0, false, Log},
    {"LOG10", 1, 1, {kNumber.Above(0)}, 0, false, OfNumber<Log10Of>},
    {"MOD", 2, 2, {kNumber, kNumber}, 0, false, ModFunction},
    {"POWER", 2, 2, {kNumber, kNumber}, 0, false, Power},
    {"RAND", 0, 0, {}, 0, true, Rand},
    {"RANDBETWEEN", 2, 2, {kNumber, kNumber}, 0, true, RandBetween},
    {"ROUND", 2, 2, {kNumber, kNumber}, 0, false, RoundFamily<Round>},
    {"ROUNDDOWN", 2, 2, {kNumber, kNumber}, 0, false, RoundFamily<RoundDown>},
    {"ROUNDUP", 2, 2, {kNumber, kNumber}, 0, false, RoundFamily<RoundUp>},
    {"SIGN", 1, 1, {kNumber}, 0, false, OfNumber<SignOf>},
    {"SQRT", 1, 1, {kNumber.AtLeast(0)}, 0, false, OfNumber<SqrtOf>},
    // https://support.microsoft.com/en-us/office/sum-function-043e1c7d-7726-4e80-8f32-07b23e057f89
    {"SUM", 1, 255, {arg::Any()}, 1, false, Sum},
    {"SUMPRODUCT", 1, 255, {arg::Array()}, 1, false, SumProduct},
    // https://support.microsoft.com/en-us/excel/trunc-function: digits 0 when left out.
    {"TRUNC", 1, 2, {kNumber, kNumber.Or(0)}, 0, false, RoundFamily<Trunc>},
};

}  // namespace

std::span<const FunctionEntry> MathFunctions() { return kFunctions; }

}  // namespace corvatel::engine
