// MODE, PERCENTILE, QUARTILE, PERCENTRANK, RANK, SMALL, LARGE, TRIMMEAN and FREQUENCY: a
// sample's numbers read as each page says, ordered by engine/rules' order_statistics.
#include "engine/rules/order_statistics.h"

#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

Result Out(NumberOrError n) { return n.ok() ? NumberValue(n.number()) : Result::Err(n.error()); }

// The numbers of one argument: of a range or an array its numbers (texts, booleans and empty
// cells skipped), a value typed as the argument read as a number (SMALL("3.4",1) is 3.4,
// SMALL(TRUE,1) 1); the first error value met is the result.
// https://support.microsoft.com/en-us/excel/small-function
std::optional<Error> NumbersOf(Arguments& args, const Result& r, std::vector<double>& numbers) {
  if (r.is_value()) {
    NumberOrError n = ToNumber(r.value());
    if (!n.ok()) return n.error();
    numbers.push_back(n.number());
    return std::nullopt;
  }
  std::optional<Error> error;
  ForEachValue(args.cells(), r, false, [&](const Value& v) {
    if (v.is_error()) error = v.error();
    if (v.is_number()) numbers.push_back(v.number());
    return !error;
  });
  return error;
}

// A column of numbers, the result of MODE.MULT and FREQUENCY.
Result Column(const std::vector<double>& numbers) {
  Array column{static_cast<int>(numbers.size()), 1, {}};
  for (double n : numbers) column.values.push_back(NumberValue(n));
  return column;
}

// MODE.SNGL and MODE(number1, [number2], ...).
// https://support.microsoft.com/en-us/excel/mode-sngl-function
Result ModeSnglFunction(Arguments& args) {
  std::vector<double> numbers;
  if (auto e = ForEachNumber(args, 0, false, [&](double n) { numbers.push_back(n); }))
    return Result::Err(*e);
  return Out(ModeSngl(numbers));
}

// https://support.microsoft.com/en-us/excel/mode-mult-function
Result ModeMultFunction(Arguments& args) {
  std::vector<double> numbers;
  if (auto e = ForEachNumber(args, 0, false, [&](double n) { numbers.push_back(n); }))
    return Result::Err(*e);
  std::vector<double> modes = ModeMult(numbers);
  if (modes.empty()) return Result::Err(Error::kNA);
  return Column(modes);
}

// The functions of a sample and a number after it (PERCENTILE's k, TRIMMEAN's percent).
template <NumberOrError (*F)(Sample, double)>
Result OfSampleAnd(Arguments& args) {
  std::vector<double> numbers;
  if (auto e = NumbersOf(args, args.Get(0), numbers)) return Result::Err(*e);
  if (auto e = args.Take(1)) return Result::Err(*e);
  return Out(F(numbers, args.number(1)));
}

// SMALL and LARGE: what a k that is not a whole number picks is not documented.
template <NumberOrError (*F)(Sample, double)>
Result KthFunction(Arguments& args) {
  std::vector<double> numbers;
  if (auto e = NumbersOf(args, args.Get(0), numbers)) return Result::Err(*e);
  if (auto e = args.Take(1)) return Result::Err(*e);
  const double k = args.number(1);
  if (k != std::trunc(k)) Refuse(args, "a k that is not a whole number");
  return Out(F(numbers, k));
}

// PERCENTRANK.INC(array, x, [significance]), PERCENTRANK.EXC and PERCENTRANK.
// https://support.microsoft.com/en-us/excel/percentrank-inc-function
template <NumberOrError (*F)(Sample, double, double)>
Result PercentRankFunction(Arguments& args) {
  std::vector<double> numbers;
  if (auto e = NumbersOf(args, args.Get(0), numbers)) return Result::Err(*e);
  for (int i = 1; i < 3; ++i)
    if (auto e = args.Take(i)) return Result::Err(*e);
  return Out(F(numbers, args.number(1), args.number(2)));
}

// RANK.EQ(number, ref, [order]), RANK.AVG and RANK: of the reference its numbers; order 0
// (or left out) ranks the largest first.
// https://support.microsoft.com/en-us/excel/rank-eq-function
template <NumberOrError (*F)(double, Sample, bool)>
Result RankFunction(Arguments& args) {
  const Result& ref = args.Get(1);
  if (ref.is_value() && ref.value().is_error()) return ref;
  if (!ref.is_reference()) Refuse(args, "a ref that is not a reference");
  std::vector<double> numbers;
  if (auto e = NumbersOf(args, ref, numbers)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  return Out(F(args.number(0), numbers, args.number(2) != 0));
}

// FREQUENCY(data_array, bins_array): a column of one count more than there are bins.
// https://support.microsoft.com/en-us/excel/frequency-function
Result FrequencyFunction(Arguments& args) {
  std::vector<double> data, bins;
  if (auto e = NumbersOf(args, args.Get(0), data)) return Result::Err(*e);
  if (auto e = NumbersOf(args, args.Get(1), bins)) return Result::Err(*e);
  return Column(Frequency(data, bins));
}

constexpr ArgRule kN = arg::Number();
constexpr ArgRule kArray = arg::Array();

// Each row cites its function's page: https://support.microsoft.com/en-us/excel/<name>-function,
// the dots of a name written as dashes (percentile-inc-function).
const FunctionEntry kFunctions[] = {
    {"FREQUENCY", 2, 2, {kArray, kArray}, 0, false, FrequencyFunction},
    {"LARGE", 2, 2, {kArray, kN}, 0, false, KthFunction<Large>},
    {"MODE", 1, 255, {arg::Any()}, 1, false, ModeSnglFunction},
    {"MODE.MULT", 1, 255, {arg::Any()}, 1, false, ModeMultFunction},
    {"MODE.SNGL", 1, 255, {arg::Any()}, 1, false, ModeSnglFunction},
    {"PERCENTILE", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<PercentileInc>},
    {"PERCENTILE.EXC", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<PercentileExc>},
    {"PERCENTILE.INC", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<PercentileInc>},
    {"PERCENTRANK", 2, 3, {kArray, kN, kN.Or(3)}, 0, false, PercentRankFunction<PercentRankInc>},
    {"PERCENTRANK.EXC",
     2,
     3,
     {kArray, kN, kN.Or(3)},
     0,
     false,
     PercentRankFunction<PercentRankExc>},
    {"PERCENTRANK.INC",
     2,
     3,
     {kArray, kN, kN.Or(3)},
     0,
     false,
     PercentRankFunction<PercentRankInc>},
    {"QUARTILE", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<QuartileInc>},
    {"QUARTILE.EXC", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<QuartileExc>},
    {"QUARTILE.INC", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<QuartileInc>},
    {"RANK", 2, 3, {kN, arg::Reference(), kN.Or(0)}, 0, false, RankFunction<RankEq>},
    {"RANK.AVG", 2, 3, {kN, arg::Reference(), kN.Or(0)}, 0, false, RankFunction<RankAvg>},
    {"RANK.EQ", 2, 3, {kN, arg::Reference(), kN.Or(0)}, 0, false, RankFunction<RankEq>},
    {"SMALL", 2, 2, {kArray, kN}, 0, false, KthFunction<Small>},
    {"TRIMMEAN", 2, 2, {kArray, kN}, 0, false, OfSampleAnd<Trimmean>},
};

}  // namespace

std::span<const FunctionEntry> OrderStatisticsFunctions() { return kFunctions; }

}  // namespace corvatel::engine
