// COUNT, COUNTA, COUNTBLANK, AVERAGE, MIN and MAX, their A-forms (AVERAGEA, MINA, MAXA, VARA,
// ...), and the statistics of samples (MEDIAN, VAR.S, STDEV.S, CORREL, SLOPE, ...) over lists
// of arguments, each read as its page says (argument_values.h); the arithmetic of the samples
// is engine/rules' descriptive_statistics.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/descriptive_statistics.h"
#include "engine/rules/hypothesis_tests.h"

namespace corvatel::engine {

namespace {

Result Out(NumberOrError n) { return n.ok() ? NumberValue(n.number()) : Result::Err(n.error()); }

// The numbers of the arguments from `first` on, as AVERAGE reads them: of a range or an array
// its numbers, a value typed as an argument read as a number.
// https://support.microsoft.com/en-us/office/median-function-d0916313-4753-414c-8537-ce85bdd967d2
std::optional<Error> SampleOf(Arguments& args, int first, std::vector<double>& numbers) {
  return ForEachNumber(args, first, false, [&](double n) { numbers.push_back(n); });
}

// The numbers of the A-forms (AVERAGEA, MINA, VARA, ...): of a range or an array, its numbers,
// its booleans as 1 and 0 and its texts (the empty text included) as 0, empty cells skipped; a
// value typed as an argument read as a number, as AVERAGE reads it.
// https://support.microsoft.com/en-us/office/averagea-function-f5f84098-d453-4f4c-bbba-3d2c66356091
std::optional<Error> SampleOfA(Arguments& args, std::vector<double>& numbers) {
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      NumberOrError n = ToNumber(r.value());
      if (!n.ok()) return n.error();
      numbers.push_back(n.number());
      continue;
    }
    std::optional<Error> error;
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      if (v.is_error()) {
        error = v.error();
        return false;
      }
      if (v.is_number())
        numbers.push_back(v.number());
      else if (v.is_boolean())
        numbers.push_back(v.boolean() ? 1 : 0);
      else if (v.is_text())
        numbers.push_back(0);
      return true;
    });
    if (error) return error;
  }
  return std::nullopt;
}

// The statistics of one sample read as AVERAGE's numbers (kA false) or the A-forms' (true).
template <NumberOrError (*F)(Sample), bool kA = false>
Result OfSample(Arguments& args) {
  std::vector<double> numbers;
  if (auto error = kA ? SampleOfA(args, numbers) : SampleOf(args, 0, numbers))
    return Result::Err(*error);
  return Out(F(numbers));
}

NumberOrError MeanOf(Sample numbers) {
  if (numbers.empty()) return Error::kDiv0;
  double sum = 0;
  for (double n : numbers) sum += n;
  return sum / numbers.size();
}
// MINA and MAXA: 0 when the arguments hold no value.
template <bool kMax>
NumberOrError ExtremeOf(Sample numbers) {
  if (numbers.empty()) return 0.0;
  return kMax ? *std::max_element(numbers.begin(), numbers.end())
              : *std::min_element(numbers.begin(), numbers.end());
}

// The pairs of two ranges or arrays of as many cells (#N/A otherwise), cell by cell in row
// order, both of whose values are numbers; the first error value met, pair by pair, is the
// result. A value typed as an argument is a sample of one. `refuse_unpaired`: a number beside
// a cell that is not one is refused (PROB's page does not say what it reads then).
// https://support.microsoft.com/en-us/office/correl-function-995dcef7-0c0a-4bed-a3fb-239d7b68ca92
std::optional<Error> PairsOf(Arguments& args, int first, std::vector<double>& x,
                             std::vector<double>& y, bool refuse_unpaired = false) {
  const Result& a = args.Get(first);
  const Result& b = args.Get(first + 1);
  for (const Result* r : {&a, &b})
    if (r->is_value() && r->value().is_error()) return r->value().error();
  Grid ga(args.cells(), a), gb(args.cells(), b);
  if (!ga.ok() || !gb.ok()) Refuse(args, "a reference of several areas");
  const long count = static_cast<long>(ga.rows()) * ga.columns();
  if (count != static_cast<long>(gb.rows()) * gb.columns()) return Error::kNA;
  // Of two ranges alike, the rows and columns past both's last used ones are empty pairs.
  const bool alike = ga.rows() == gb.rows() && ga.columns() == gb.columns();
  const int rows = alike ? std::max(ga.used_rows(), gb.used_rows()) : 0;
  const int columns = alike ? std::max(ga.used_columns(), gb.used_columns()) : 0;
  const long visited = alike ? static_cast<long>(rows) * columns : count;
  for (long k = 0; k < visited; ++k) {
    const int width_a = alike ? columns : ga.columns(), width_b = alike ? columns : gb.columns();
    const Value& va = ga.at(static_cast<int>(k / width_a), static_cast<int>(k % width_a));
    const Value& vb = gb.at(static_cast<int>(k / width_b), static_cast<int>(k % width_b));
    if (va.is_error()) return va.error();
    if (vb.is_error()) return vb.error();
    if (va.is_number() && vb.is_number()) {
      x.push_back(va.number()), y.push_back(vb.number());
    } else if (refuse_unpaired && (va.is_number() || vb.is_number())) {
      Refuse(args, "a number beside a cell that holds no number");
    }
  }
  return std::nullopt;
}

template <NumberOrError (*F)(Sample, Sample)>
Result OfPairs(Arguments& args) {
  std::vector<double> x, y;
  if (auto error = PairsOf(args, 0, x, y)) return Result::Err(*error);
  return Out(F(x, y));
}

// FORECAST(x, known_y's, known_x's) and FORECAST.LINEAR.
// https://support.microsoft.com/en-us/office/forecast-and-forecast-linear-functions-50ca49c9-7b40-4892-94e4-7ad38bbeda99
Result Forecast(Arguments& args) {
  std::vector<double> y, x;
  if (auto error = PairsOf(args, 1, y, x)) return Result::Err(*error);
  return Out(ForecastLinear(args.number(0), y, x));
}

// PROB(x_range, prob_range, lower_limit, [upper_limit]).
// https://support.microsoft.com/en-us/office/prob-function-9ac30561-c81c-4259-8253-34f0a238fc49
Result ProbFunction(Arguments& args) {
  std::vector<double> x, p;
  if (auto error = PairsOf(args, 0, x, p, true)) return Result::Err(*error);
  if (args.missing(2) || LeftEmpty(args, 3)) Refuse(args, "a limit left empty");
  if (auto e = args.Take(2)) return Result::Err(*e);
  std::optional<double> upper;
  if (args.count() > 3) {
    if (auto e = args.Take(3)) return Result::Err(*e);
    upper = args.number(3);
  }
  return Out(Prob(x, p, args.number(2), upper));
}

// https://support.microsoft.com/en-us/office/average-function-047bac88-d466-426c-a32b-8f33eb960cf6
Result Average(Arguments& args) {
  double sum = 0, count = 0;
  if (auto error = ForEachNumber(args, 0, false, [&](double n) { sum += n, ++count; }))
    return Result::Err(*error);
  if (count == 0) return Result::Err(Error::kDiv0);
  return NumberValue(sum / count);
}

// MIN and MAX: 0 when the arguments hold no number.
// https://support.microsoft.com/en-us/office/max-function-e0012414-9ac8-4b34-9a47-73e662c08098
template <bool kMax>
Result Extreme(Arguments& args) {
  double best =
      kMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (auto error = ForEachNumber(
          args, 0, false, [&](double n) { best = kMax ? std::max(best, n) : std::min(best, n); }))
    return Result::Err(*error);
  return NumberValue(std::isfinite(best) ? best : 0);
}

// Typed as an argument, a number, a boolean and a text that reads as a number count; of a range
// or an array only the numbers.
// https://support.microsoft.com/en-us/office/count-function-a59cd7fc-b623-4d93-87a4-d23bf411294c
Result Count(Arguments& args) {
  double count = 0;
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      const Value& v = r.value();
      if (v.is_number() || v.is_boolean() || (v.is_text() && ToNumber(v).ok())) ++count;
      continue;
    }
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      count += v.is_number();
      return true;
    });
  }
  return Value::Number(count);
}

// Every value that is not empty, error values and empty texts included.
// https://support.microsoft.com/en-us/office/counta-function-7dc98875-d5c1-46f1-9a82-53f3219e2509
Result CountA(Arguments& args) {
  double count = 0;
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      ++count;
      continue;
    }
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      count += !v.is_empty();
      return true;
    });
  }
  return Value::Number(count);
}

// Empty cells and cells whose formula gives "", not cells holding 0.
// https://support.microsoft.com/en-us/excel/countblank-function
Result CountBlank(Arguments& args) {
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference()) Refuse(args, "an argument that is not a reference");
  if (r.reference().areas.size() != 1) return Result::Err(Error::kValue);
  const cells::RangeAddress& range = r.reference().areas[0].range;
  double count = static_cast<double>(range.rows()) * range.columns();
  ForEachValue(args.cells(), r, false, [&](const Value& v) {
    count -= !(v.is_empty() || (v.is_text() && v.text().empty()));
    return true;
  });
  return Value::Number(count);
}

// Z.TEST(array, x, [sigma]) and ZTEST: a sigma left empty is not documented.
// https://support.microsoft.com/en-us/office/z-test-function-d633d5a3-2031-4614-a016-92180ad82bee
Result ZTestFunction(Arguments& args) {
  std::vector<double> numbers;
  const Result& array = args.Get(0);
  if (array.is_value()) Refuse(args, "an array that is one value");
  std::optional<Error> error;
  ForEachValue(args.cells(), array, false, [&](const Value& v) {
    if (v.is_error()) error = v.error();
    if (v.is_number()) numbers.push_back(v.number());
    return !error;
  });
  if (error) return Result::Err(*error);
  if (auto e = args.Take(1)) return Result::Err(*e);
  if (LeftEmpty(args, 2)) Refuse(args, "a sigma left empty");
  std::optional<double> sigma;
  if (args.count() > 2) {
    if (auto e = args.Take(2)) return Result::Err(*e);
    sigma = args.number(2);
  }
  return Out(ZTest(numbers, args.number(1), sigma));
}

// The numbers of a range or an array (texts, booleans and empty cells skipped); its first error
// value is the result. One value typed as the argument is refused: the tests' pages speak of
// arrays and ranges only.
std::optional<Error> NumbersOfArray(Arguments& args, int index, std::vector<double>& numbers) {
  const Result& array = args.Get(index);
  if (array.is_value() && array.value().is_error()) return array.value().error();
  if (array.is_value()) Refuse(args, "an array that is one value");
  std::optional<Error> error;
  ForEachValue(args.cells(), array, false, [&](const Value& v) {
    if (v.is_error()) error = v.error();
    if (v.is_number()) numbers.push_back(v.number());
    return !error;
  });
  return error;
}

// T.TEST(array1, array2, tails, type) and TTEST: a paired test reads the pairs both of whose
// cells are numbers, as CORREL does; the others each array's numbers.
// https://support.microsoft.com/en-us/office/t-test-function-d4e08ec3-c545-485f-962e-276f7cbed055
Result TTestFunction(Arguments& args) {
  std::vector<double> a, b;
  if (auto e = args.Take(2)) return Result::Err(*e);
  if (auto e = args.Take(3)) return Result::Err(*e);
  const double tails = args.number(2), type = args.number(3);
  if (std::trunc(type) == 1) {
    if (auto error = PairsOf(args, 0, a, b)) return Result::Err(*error);
  } else {
    if (auto error = NumbersOfArray(args, 0, a)) return Result::Err(*error);
    if (auto error = NumbersOfArray(args, 1, b)) return Result::Err(*error);
  }
  return Out(TTest(a, b, tails, type));
}

// F.TEST(array1, array2) and FTEST.
// https://support.microsoft.com/en-us/office/f-test-function-100a59e7-4108-46f8-8443-78ffacb6c0a7
Result FTestFunction(Arguments& args) {
  std::vector<double> a, b;
  if (auto error = NumbersOfArray(args, 0, a)) return Result::Err(*error);
  if (auto error = NumbersOfArray(args, 1, b)) return Result::Err(*error);
  return Out(FTest(a, b));
}

// CHISQ.TEST(actual_range, expected_range) and CHITEST: ranges of one shape (#N/A otherwise)
// of numbers; a cell that holds no number is refused, its reading not being documented.
// https://support.microsoft.com/en-us/office/chisq-test-function-2e8a7861-b14a-4985-aa93-fb88de3f260f
Result ChisqTestFunction(Arguments& args) {
  const Result& a = args.Get(0);
  const Result& b = args.Get(1);
  for (const Result* r : {&a, &b})
    if (r->is_value() && r->value().is_error()) return Result::Err(r->value().error());
  Grid ga(args.cells(), a), gb(args.cells(), b);
  if (!ga.ok() || !gb.ok()) Refuse(args, "a reference of several areas");
  if (ga.rows() != gb.rows() || ga.columns() != gb.columns()) return Result::Err(Error::kNA);
  std::vector<double> actual, expected;
  for (int row = 0; row < ga.rows(); ++row)
    for (int column = 0; column < ga.columns(); ++column) {
      const Value& va = ga.at(row, column);
      const Value& vb = gb.at(row, column);
      if (va.is_error()) return Result::Err(va.error());
      if (vb.is_error()) return Result::Err(vb.error());
      if (!va.is_number() || !vb.is_number()) Refuse(args, "a cell that holds no number");
      actual.push_back(va.number()), expected.push_back(vb.number());
    }
  return Out(ChisqTest(actual, expected, ga.rows(), ga.columns()));
}

// The rows without a page of their own cite https://support.microsoft.com/en-us/excel/<name>-function,
// the dots of a name written as dashes (stdev-s-function).
const FunctionEntry kFunctions[] = {
    {"AVEDEV", 1, 255, {arg::Any()}, 1, false, OfSample<Avedev>},
    {"AVERAGE", 1, 255, {arg::Any()}, 1, false, Average},
    // https://support.microsoft.com/en-us/office/averagea-function-f5f84098-d453-4f4c-bbba-3d2c66356091
    {"AVERAGEA", 1, 255, {arg::Any()}, 1, false, OfSample<MeanOf, true>},
    {"CHISQ.TEST", 2, 2, {arg::Array(), arg::Array()}, 0, false, ChisqTestFunction},
    // https://support.microsoft.com/en-us/office/chitest-function-981ff871-b694-4134-848e-3ff2e6f8ff2d
    {"CHITEST", 2, 2, {arg::Array(), arg::Array()}, 0, false, ChisqTestFunction},
    {"CORREL", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Correl>},
    {"COUNT", 1, 255, {arg::Any()}, 1, false, Count},
    {"COUNTA", 1, 255, {arg::Any()}, 1, false, CountA},
    {"COUNTBLANK", 1, 1, {arg::Reference()}, 0, false, CountBlank},
    // https://support.microsoft.com/en-us/office/covar-function-50479552-2c03-4daf-bd71-a5ab88b2db03
    {"COVAR", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<CovarianceP>},
    {"COVARIANCE.P", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<CovarianceP>},
    {"COVARIANCE.S", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<CovarianceS>},
    {"DEVSQ", 1, 255, {arg::Any()}, 1, false, OfSample<Devsq>},
    {"F.TEST", 2, 2, {arg::Array(), arg::Array()}, 0, false, FTestFunction},
    {"FORECAST", 3, 3, {arg::Number(), arg::Array(), arg::Array()}, 0, false, Forecast},
    {"FORECAST.LINEAR", 3, 3, {arg::Number(), arg::Array(), arg::Array()}, 0, false, Forecast},
    // https://support.microsoft.com/en-us/office/ftest-function-4c9e1202-53fc-4101-a4ed-4b54e4bb7e27
    {"FTEST", 2, 2, {arg::Array(), arg::Array()}, 0, false, FTestFunction},
    {"GEOMEAN", 1, 255, {arg::Any()}, 1, false, OfSample<Geomean>},
    {"HARMEAN", 1, 255, {arg::Any()}, 1, false, OfSample<Harmean>},
    {"INTERCEPT", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Intercept>},
    {"KURT", 1, 255, {arg::Any()}, 1, false, OfSample<Kurt>},
    {"MAX", 1, 255, {arg::Any()}, 1, false, Extreme<true>},
    // https://support.microsoft.com/en-us/office/maxa-function-814bda1e-3840-4bff-9365-2f59ac2ee62d
    {"MAXA", 1, 255, {arg::Any()}, 1, false, OfSample<ExtremeOf<true>, true>},
    {"MEDIAN", 1, 255, {arg::Any()}, 1, false, OfSample<Median>},
    // https://support.microsoft.com/en-us/office/min-function-61635d12-920f-4ce2-a70f-96f202dcc152
    {"MIN", 1, 255, {arg::Any()}, 1, false, Extreme<false>},
    // https://support.microsoft.com/en-us/office/mina-function-245a6f46-7ca5-4dc7-ab49-805341bc31d3
    {"MINA", 1, 255, {arg::Any()}, 1, false, OfSample<ExtremeOf<false>, true>},
    {"PEARSON", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Correl>},
    {"PROB",
     3,
     4,
     {arg::Array(), arg::Array(), arg::Number(), arg::Number()},
     0,
     false,
     ProbFunction},
    {"RSQ", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Rsq>},
    {"SKEW", 1, 255, {arg::Any()}, 1, false, OfSample<Skew>},
    {"SKEW.P", 1, 255, {arg::Any()}, 1, false, OfSample<SkewP>},
    {"SLOPE", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Slope>},
    {"STDEV", 1, 255, {arg::Any()}, 1, false, OfSample<StdevS>},
    {"STDEV.P", 1, 255, {arg::Any()}, 1, false, OfSample<StdevP>},
    {"STDEV.S", 1, 255, {arg::Any()}, 1, false, OfSample<StdevS>},
    // https://support.microsoft.com/en-us/office/stdeva-function-5ff38888-7ea5-48de-9a6d-11ed73b29e9d
    {"STDEVA", 1, 255, {arg::Any()}, 1, false, OfSample<StdevS, true>},
    {"STDEVP", 1, 255, {arg::Any()}, 1, false, OfSample<StdevP>},
    {"STDEVPA", 1, 255, {arg::Any()}, 1, false, OfSample<StdevP, true>},
    {"STEYX", 2, 2, {arg::Array(), arg::Array()}, 0, false, OfPairs<Steyx>},
    {"T.TEST",
     4,
     4,
     {arg::Array(), arg::Array(), arg::Number(), arg::Number()},
     0,
     false,
     TTestFunction},
    // https://support.microsoft.com/en-us/office/ttest-function-1696ffc1-4811-40fd-9d13-a0eaad83c7ae
    {"TTEST",
     4,
     4,
     {arg::Array(), arg::Array(), arg::Number(), arg::Number()},
     0,
     false,
     TTestFunction},
    {"VAR", 1, 255, {arg::Any()}, 1, false, OfSample<VarS>},
    {"VAR.P", 1, 255, {arg::Any()}, 1, false, OfSample<VarP>},
    {"VAR.S", 1, 255, {arg::Any()}, 1, false, OfSample<VarS>},
    // https://support.microsoft.com/en-us/office/vara-function-3de77469-fa3a-47b4-85fd-81758a1e1d07
    {"VARA", 1, 255, {arg::Any()}, 1, false, OfSample<VarS, true>},
    {"VARP", 1, 255, {arg::Any()}, 1, false, OfSample<VarP>},
    {"VARPA", 1, 255, {arg::Any()}, 1, false, OfSample<VarP, true>},
    {"Z.TEST", 2, 3, {arg::Array(), arg::Number(), arg::Number()}, 0, false, ZTestFunction},
    {"ZTEST", 2, 3, {arg::Array(), arg::Number(), arg::Number()}, 0, false, ZTestFunction},
};

}  // namespace

std::span<const FunctionEntry> StatisticalFunctions() { return kFunctions; }

}  // namespace corvatel::engine
