// NPV, XNPV, IRR, XIRR, MIRR, PMT, PV, FV, NPER and RATE: the cash flows read from the
// arguments as each function's page says, computed by engine/rules' financial rules.
#include "engine/rules/financial.h"

#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// The numbers of a range or an array, in order; texts, booleans and empty cells skipped, the
// first error value the result. IRR's and MIRR's rule.
// https://support.microsoft.com/en-us/excel/irr-function
std::optional<Error> Flows(Arguments& args, int index, std::vector<double>& flows) {
  Result r = args.Get(index);
  std::optional<Error> error;
  ForEachValue(args.cells(), r, false, [&](const Value& v) {
    if (v.is_error()) error = v.error();
    if (v.is_number()) flows.push_back(v.number());
    return !error;
  });
  return error;
}

// Every cell of a range or an array as a number: XNPV's and XIRR's values and dates, where a
// cell that is not a number is #VALUE!.
// https://support.microsoft.com/en-us/excel/xnpv-function
std::optional<Error> Numbers(Arguments& args, int index, std::vector<double>& numbers) {
  Result r = args.Get(index);
  std::optional<Error> error;
  ForEachValue(args.cells(), r, true, [&](const Value& v) {
    if (v.is_error())
      error = v.error();
    else if (!v.is_number())
      error = Error::kValue;
    else
      numbers.push_back(v.number());
    return !error;
  });
  return error;
}

// https://support.microsoft.com/en-us/office/npv-function-8672cb67-2576-4d07-b67b-ac28acf2a568
// The page says error values are ignored, in a range and typed as an argument alike, which
// other functions do not do; the engine does not follow that reading without a workbook that
// shows it, and refuses.
Result NpvFunction(Arguments& args) {
  std::vector<double> flows;
  for (int i = 1; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      if (r.value().is_error()) Refuse(args, "an error value among the cash flows");
      // Typed arguments: texts that do not read as numbers are ignored.
      if (NumberOrError n = ToNumber(r.value()); n.ok()) flows.push_back(n.number());
      continue;
    }
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      if (v.is_error()) Refuse(args, "an error value among the cash flows");
      if (v.is_number()) flows.push_back(v.number());
      return true;
    });
  }
  return Npv(args.number(0), flows).ToValue();
}

Result XnpvFunction(Arguments& args) {
  std::vector<double> values, dates;
  if (auto e = Numbers(args, 1, values)) return Result::Err(*e);
  if (auto e = Numbers(args, 2, dates)) return Result::Err(*e);
  return Xnpv(args.number(0), values, dates, args.cells().date_system()).ToValue();
}

Result IrrFunction(Arguments& args) {
  std::vector<double> flows;
  if (auto e = Flows(args, 0, flows)) return Result::Err(*e);
  if (auto e = args.Take(1)) return Result::Err(*e);
  return Irr(flows, args.number(1)).ToValue();
}

// https://support.microsoft.com/en-us/excel/xirr-function
Result XirrFunction(Arguments& args) {
  std::vector<double> values, dates;
  if (auto e = Numbers(args, 0, values)) return Result::Err(*e);
  if (auto e = Numbers(args, 1, dates)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  return Xirr(values, dates, args.number(2), args.cells().date_system()).ToValue();
}

// https://support.microsoft.com/en-us/excel/mirr-function
Result MirrFunction(Arguments& args) {
  std::vector<double> flows;
  if (auto e = Flows(args, 0, flows)) return Result::Err(*e);
  if (auto e = args.Take(1)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  return Mirr(flows, args.number(1), args.number(2)).ToValue();
}

// PMT, PV, FV and NPER: three required numbers and two optional ones that default to 0.
template <NumberOrError (*F)(double, double, double, double, double)>
Result Annuity(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4))
      .ToValue();
}

// https://support.microsoft.com/en-us/office/rate-function-9f665657-4a7e-4bb7-a030-83fc59e748ce
Result RateFunction(Arguments& args) {
  return Rate(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
              args.number(5))
      .ToValue();
}

constexpr ArgSpec kNumber = arg::Number();
// The rate the iteration starts from: 10% when left out.
constexpr ArgSpec kGuess = arg::Number().Or(0.1);

const FunctionEntry kFunctions[] = {
    // https://support.microsoft.com/en-us/office/fv-function-2eef9f44-a084-4c61-bdd8-4fe4bb1b71b3
    {"FV", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Fv>},
    {"IRR", 1, 2, {arg::Array(), kGuess}, 0, false, IrrFunction},
    {"MIRR", 3, 3, {arg::Array(), kNumber, kNumber}, 0, false, MirrFunction},
    // https://support.microsoft.com/en-us/office/nper-function-240535b5-6653-4d2d-bfcf-b6a38151d815
    {"NPER", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Nper>},
    {"NPV", 2, 255, {kNumber, arg::Any()}, 1, false, NpvFunction},
    // https://support.microsoft.com/en-us/office/pmt-function-0214da64-9a63-4996-bc20-214433fa6441
    {"PMT", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Pmt>},
    // https://support.microsoft.com/en-us/office/pv-function-23879d31-0e02-4321-be01-da16e8168cbd
    {"PV", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Pv>},
    {"RATE", 3, 6, {kNumber, kNumber, kNumber, kNumber, kNumber, kGuess}, 0, false, RateFunction},
    {"XIRR", 2, 3, {arg::Array(), arg::Array(), kGuess}, 0, false, XirrFunction},
    {"XNPV", 3, 3, {kNumber, arg::Array(), arg::Array()}, 0, false, XnpvFunction},
};

}  // namespace

std::span<const FunctionEntry> FinancialFunctions() { return kFunctions; }

}  // namespace corvatel::engine
