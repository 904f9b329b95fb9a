// SUM, SUMPRODUCT, ABS, SIGN, INT, TRUNC, ROUND, ROUNDUP, ROUNDDOWN, MOD, POWER, SQRT, EXP, LN,
// LOG, LOG10, RAND and RANDBETWEEN; PRODUCT, SUMSQ, GCD, LCM; the roundings to multiples
// (FLOOR, CEILING and their .MATH and .PRECISE forms, MROUND, EVEN, ODD, QUOTIENT); the counts
// (COMBIN, FACT...); ROMAN, ARABIC, BASE, DECIMAL; SQRTPI, SERIESSUM and the sums of squares of
// pairs.
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/combinatorics.h"
#include "engine/rules/divisors.h"
#include "engine/rules/floor_ceiling.h"
#include "engine/rules/multiples.h"
#include "engine/rules/radix.h"
#include "engine/rules/roman_numerals.h"
#include "engine/rules/rounding.h"
#include "engine/rules/sums.h"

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
// https://support.microsoft.com/en-us/excel/exp-function: a result too small for a normal
// double is 0, as Excel keeps no denormalized numbers.
Value ExpOf(double x) {
  const double e = std::exp(x);
  return NumberValue(e < DBL_MIN ? 0 : e);
}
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

// https://support.microsoft.com/en-us/excel/product-function: the numbers as SUM reads them; 0
// when there are none.
Result Product(Arguments& args) {
  double product = 1;
  bool any = false;
  if (auto error = ForEachNumber(args, 0, true, [&](double n) { product *= n, any = true; }))
    return Result::Err(*error);
  return NumberValue(any ? product : 0);
}

// https://support.microsoft.com/en-us/excel/sumsq-function
Result SumSq(Arguments& args) {
  double sum = 0;
  if (auto error = ForEachNumber(args, 0, true, [&](double n) { sum += n * n; }))
    return Result::Err(*error);
  return NumberValue(sum);
}

// The numbers of GCD, LCM and MULTINOMIAL: those of ranges and arrays, and each value typed as
// an argument read as a number; TRUE or FALSE is #VALUE!, as in the Analysis ToolPak's
// functions. GCD and LCM (`gcd_lcm`) read as Excel does: a text in a range as arithmetic reads
// it (" 10 " is 10), an empty cell of a range of more than one cell as 0 (LCM(A1:B1) is 0 when
// A1 is empty), an empty cell referenced alone not at all, #N/A for an argument left empty and
// #VALUE! where there is no number at all. MULTINOMIAL skips empty cells and gives #VALUE! for
// a text in a range.
std::optional<Error> IntegerList(Arguments& args, std::vector<double>& numbers, bool gcd_lcm) {
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i)) {
      if (gcd_lcm) return Error::kNA;
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    }
    const Result& r = args.Get(i);
    if (r.is_value()) {
      const Value& v = r.value();
      if (v.is_boolean()) return Error::kValue;
      NumberOrError n = ToNumber(v);
      if (!n.ok()) return n.error();
      numbers.push_back(n.number());
      continue;
    }
    std::optional<Error> error;
    bool empty_cell = false;
    auto visit = [&](const Value& v) {
      if (v.is_error()) {
        error = v.error();
      } else if (v.is_number()) {
        numbers.push_back(v.number());
      } else if (v.is_text() && gcd_lcm) {
        NumberOrError n = ToNumber(v);
        if (n.ok())
          numbers.push_back(n.number());
        else
          error = n.error();
      } else if (v.is_empty()) {
        empty_cell = true;
      } else {
        error = Error::kValue;
      }
      return !error;
    };
    if (r.is_reference()) {
      for (const Area& area : r.reference().areas) {
        Result one(Reference{{area}});
        Grid grid(args.cells(), one);
        const bool single = grid.rows() == 1 && grid.columns() == 1;
        if (grid.used_rows() < grid.rows() || grid.used_columns() < grid.columns())
          empty_cell = true;
        if (!ForEachValue(args.cells(), one, false, visit)) break;
        if (empty_cell && gcd_lcm && !single) numbers.push_back(0);
        empty_cell = false;
      }
    } else {
      ForEachValue(args.cells(), r, false, visit);
    }
    if (error) return error;
  }
  if (gcd_lcm && numbers.empty()) return Error::kValue;
  return std::nullopt;
}

template <NumberOrError (*F)(std::span<const double>), bool kReadTexts>
Result OfIntegerList(Arguments& args) {
  std::vector<double> numbers;
  if (auto error = IntegerList(args, numbers, kReadTexts)) return Result::Err(*error);
  return F(numbers).ToValue();
}

// The Analysis ToolPak's functions give #N/A for a number left empty, as MROUND(,2) shows; where
// Excel's results do not show it for a function, the call is refused instead.
template <FunctionImpl F, bool kNa>
Result LeftEmptyNa(Arguments& args) {
  for (int i = 0; i < args.count(); ++i) {
    if (!args.missing(i)) continue;
    if (kNa) return Result::Err(Error::kNA);
    Refuse(args, "an argument left empty, whose reading Excel does not document");
  }
  return F(args);
}

// The rules of two numbers, or of one, that may give an error.
template <NumberOrError (*F)(double, double)>
Result OfTwo(Arguments& args) {
  NumberOrError r = F(args.number(0), args.number(1));
  return r.ok() ? NumberValue(r.number()) : Value::Err(r.error());
}
template <NumberOrError (*F)(double)>
Result OfOne(Arguments& args) {
  NumberOrError r = F(args.number(0));
  return r.ok() ? NumberValue(r.number()) : Value::Err(r.error());
}
template <double (*F)(double)>
Result OfOnePlain(Arguments& args) {
  return NumberValue(F(args.number(0)));
}

// https://support.microsoft.com/en-us/excel/floor-math-function and ceiling-math-function
template <NumberOrError (*F)(double, double, double)>
Result OfThree(Arguments& args) {
  NumberOrError r = F(args.number(0), args.number(1), args.number(2));
  return r.ok() ? NumberValue(r.number()) : Value::Err(r.error());
}

// https://support.microsoft.com/en-us/excel/roman-function: form 0 (or TRUE) to 4 (or FALSE);
// #VALUE! for a number below 0 or above 3999 and for another form.
Result RomanFunction(Arguments& args) {
  double number = std::trunc(args.number(0));
  double form = 0;
  if (args.count() > 1 && !args.missing(1)) {
    Value f = args.GetValue(1);
    if (f.is_error()) return f;
    if (f.is_boolean()) {
      form = f.boolean() ? 0 : 4;
    } else {
      NumberOrError n = ToNumber(f);
      if (!n.ok()) return Result::Err(n.error());
      form = std::trunc(n.number());
    }
  } else if (LeftEmpty(args, 1)) {
    Refuse(args, "a form left empty, whose reading Excel does not document");
  }
  if (!(number >= 0 && number <= 3999) || !(form >= 0 && form <= 4))
    return Result::Err(Error::kValue);
  return Value::Text(Roman(static_cast<int>(number), static_cast<int>(form)));
}

// https://support.microsoft.com/en-us/excel/arabic-function
Result ArabicFunction(Arguments& args) { return Arabic(args.text(0)).ToValue(); }

// https://support.microsoft.com/en-us/excel/base-function
Result BaseFunction(Arguments& args) {
  auto r = Base(args.number(0), args.number(1), args.number(2));
  if (auto* e = std::get_if<Error>(&r)) return Result::Err(*e);
  return Value::Text(std::get<std::string>(std::move(r)));
}

// https://support.microsoft.com/en-us/excel/decimal-function
Result DecimalFunction(Arguments& args) { return Decimal(args.text(0), args.number(1)).ToValue(); }

// The numbers of an array argument (SERIESSUM's coefficients): #VALUE! for any entry that is
// not a number, an error its own error.
std::optional<Error> ArrayNumbers(Arguments& args, int index, std::vector<double>& numbers) {
  const Result& r = args.Get(index);
  std::optional<Error> error;
  ForEachValue(args.cells(), r, true, [&](const Value& v) {
    if (v.is_error())
      error = v.error();
    else if (v.is_number())
      numbers.push_back(v.number());
    else
      error = Error::kValue;
    return !error;
  });
  return error;
}

// https://support.microsoft.com/en-us/excel/seriessum-function
Result SeriesSumFunction(Arguments& args) {
  std::vector<double> coefficients;
  if (auto error = ArrayNumbers(args, 3, coefficients)) return Result::Err(*error);
  return SeriesSum(args.number(0), args.number(1), args.number(2), coefficients).ToValue();
}

// SUMX2MY2, SUMX2PY2 and SUMXMY2: the pairs where both entries are numbers; #N/A for arrays of
// different sizes; an error in either array is the result.
// https://support.microsoft.com/en-us/excel/sumx2my2-function
template <NumberOrError (*F)(std::span<const double>, std::span<const double>)>
Result OfPairs(Arguments& args) {
  const Result& a = args.Get(0);
  if (a.is_value() && a.value().is_error()) return a;
  const Result& b = args.Get(1);
  if (b.is_value() && b.value().is_error()) return b;
  Grid x(args.cells(), a), y(args.cells(), b);
  if (!x.ok() || !y.ok()) return Result::Err(Error::kValue);
  if (x.rows() * x.columns() != y.rows() * y.columns()) return Result::Err(Error::kNA);
  std::vector<double> xs, ys;
  const int n = x.rows() * x.columns();
  for (int i = 0; i < n; ++i) {
    const Value& u = x.at(i / x.columns(), i % x.columns());
    const Value& v = y.at(i / y.columns(), i % y.columns());
    if (u.is_error()) return u;
    if (v.is_error()) return v;
    if (u.is_number() && v.is_number()) xs.push_back(u.number()), ys.push_back(v.number());
  }
  return F(xs, ys).ToValue();
}

constexpr ArgRule kNumber = arg::Number();
constexpr ArgRule kNoLogical = arg::Number().NoLogical();

const FunctionEntry kFunctions[] = {
    {"ABS", 1, 1, {kNumber}, 0, false, OfNumber<AbsOf>},

    // https://support.microsoft.com/en-us/excel/arabic-function
    {"ARABIC", 1, 1, {arg::Text()}, 0, false, ArabicFunction},
    {"BASE", 2, 3, {kNumber, kNumber, kNumber.Or(0)}, 0, false, BaseFunction},
    {"CEILING", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Ceiling>},
    {"CEILING.MATH", 1, 3, {kNumber, kNumber.Or(1), kNumber.Or(0)}, 0, false, OfThree<CeilingMath>},
    {"CEILING.PRECISE", 1, 2, {kNumber, kNumber.Or(1)}, 0, false, OfTwo<CeilingPrecise>},
    // https://support.microsoft.com/en-us/excel/combin-function and the other counts
    {"COMBIN", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Combin>},
    {"COMBINA", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Combina>},
    {"DECIMAL", 2, 2, {arg::Text(), kNumber}, 0, false, DecimalFunction},
    // https://support.microsoft.com/en-us/excel/even-function
    {"EVEN", 1, 1, {kNumber}, 0, false, OfOnePlain<Even>},
    {"FACT", 1, 1, {kNumber}, 0, false, OfOne<Fact>},
    {"FACTDOUBLE", 1, 1, {kNoLogical}, 0, false, LeftEmptyNa<OfOne<FactDouble>, false>},
    {"FLOOR", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Floor>},
    {"FLOOR.MATH", 1, 3, {kNumber, kNumber.Or(1), kNumber.Or(0)}, 0, false, OfThree<FloorMath>},
    {"FLOOR.PRECISE", 1, 2, {kNumber, kNumber.Or(1)}, 0, false, OfTwo<FloorPrecise>},
    // https://support.microsoft.com/en-us/excel/gcd-function
    {"GCD", 1, 255, {arg::Any()}, 1, false, OfIntegerList<Gcd, true>},
    {"ISO.CEILING", 1, 2, {kNumber, kNumber.Or(1)}, 0, false, OfTwo<CeilingPrecise>},
    {"LCM", 1, 255, {arg::Any()}, 1, false, OfIntegerList<Lcm, true>},
    {"MROUND", 2, 2, {kNoLogical, kNoLogical}, 0, false, LeftEmptyNa<OfTwo<Mround>, true>},
    {"MULTINOMIAL", 1, 255, {arg::Any()}, 1, false, OfIntegerList<Multinomial, false>},
    {"ODD", 1, 1, {kNumber}, 0, false, OfOnePlain<Odd>},
    {"PERMUT", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Permut>},
    {"PERMUTATIONA", 2, 2, {kNumber, kNumber}, 0, false, OfTwo<Permutationa>},
    // https://support.microsoft.com/en-us/excel/pi-function
    {"PI",
     0,
     0,
     {},
     0,
     false,
     [](Arguments&) -> Result { return Value::Number(std::numbers::pi); }},
    {"PRODUCT", 1, 255, {arg::Any()}, 1, false, Product},
    {"QUOTIENT", 2, 2, {kNoLogical, kNoLogical}, 0, false, LeftEmptyNa<OfTwo<Quotient>, false>},
    {"ROMAN", 1, 2, {kNumber, arg::Value()}, 0, false, RomanFunction},
    {"SERIESSUM",
     4,
     4,
     {kNoLogical, kNoLogical, kNoLogical, arg::Array()},
     0,
     false,
     LeftEmptyNa<SeriesSumFunction, false>},
    {"SQRTPI", 1, 1, {kNoLogical}, 0, false, LeftEmptyNa<OfOne<SqrtPi>, false>},
    {"SUMSQ", 1, 255, {arg::Any()}, 1, false, SumSq},
    {"SUMX2MY2", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<SumX2MY2>},
    {"SUMX2PY2", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<SumX2PY2>},
    {"SUMXMY2", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<SumXMY2>},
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
