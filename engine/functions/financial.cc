// NPV, XNPV, IRR, XIRR, MIRR, PMT, PV, FV, NPER and RATE: the cash flows read from the
// arguments as each function's page says, computed by engine/rules' financial rules. Beside
// them the loan and interest-rate functions (engine/rules/annuity.h), depreciation
// (depreciation.h), the coupon schedule (day_count.h), the securities (securities.h) and the
// coupon bonds (bonds.h).
#include "engine/rules/financial.h"

#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/annuity.h"
#include "engine/rules/bonds.h"
#include "engine/rules/day_count.h"
#include "engine/rules/depreciation.h"
#include "engine/rules/securities.h"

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

// Every cell of a range or an array as a number: XNPV's and XIRR's values and dates. A cell
// that is not a number is `otherwise` (an error value is itself the result), an empty one
// `empty` when that is given. Excel's saved results: XNPV's values other than numbers are
// #NUM!, XIRR's texts and booleans #VALUE! and its empty cells read as 0.
// https://support.microsoft.com/en-us/excel/xnpv-function
std::optional<Error> Numbers(Arguments& args, int index, std::vector<double>& numbers,
                             Error otherwise, std::optional<double> empty = std::nullopt) {
  Result r = args.Get(index);
  std::optional<Error> error;
  ForEachValue(args.cells(), r, true, [&](const Value& v) {
    if (v.is_error())
      error = v.error();
    else if (v.is_number())
      numbers.push_back(v.number());
    else if (empty && v.is_empty())
      numbers.push_back(*empty);
    else
      error = otherwise;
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
  const NumberOrError npv = Npv(args.number(0), flows);
  if (npv.ok() && !NpvIsKnown(args.number(0), flows))
    Refuse(args,
           "a sum that is a small difference of its terms, whose last digits depend on "
           "the order of Excel's arithmetic");
  return npv.ToValue();
}

// https://support.microsoft.com/en-us/excel/xnpv-function
// The dates are read first: a text among them is #VALUE!, as the page says of invalid dates.
Result XnpvFunction(Arguments& args) {
  std::vector<double> values, dates;
  if (auto e = Numbers(args, 2, dates, Error::kValue)) return Result::Err(*e);
  if (auto e = Numbers(args, 1, values, Error::kNum)) return Result::Err(*e);
  return Xnpv(args.number(0), values, dates, args.cells().date_system()).ToValue();
}

Result IrrFunction(Arguments& args) {
  std::vector<double> flows;
  if (auto e = Flows(args, 0, flows)) return Result::Err(*e);
  if (auto e = args.Take(1)) return Result::Err(*e);
  const NumberOrError irr = Irr(flows, args.number(1));
  if (irr.ok() && !IrrIsKnown(flows, irr.number()))
    Refuse(args,
           "a rate near 0 or at a multiple root, where the digits are those of the "
           "point where Excel's iteration stops");
  return irr.ToValue();
}

// https://support.microsoft.com/en-us/excel/xirr-function
Result XirrFunction(Arguments& args) {
  std::vector<double> values, dates;
  if (auto e = Numbers(args, 0, values, Error::kValue, 0.0)) return Result::Err(*e);
  if (auto e = Numbers(args, 1, dates, Error::kValue)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  const NumberOrError xirr = Xirr(values, dates, args.number(2), args.cells().date_system());
  // Excel's saved rates lie up to about 2e-8 (relative) from the root, and not on the path of
  // Newton's steps: where its iteration stops is a rule its page does not give.
  if (xirr.ok())
    Refuse(args,
           "a rate whose digits are those of the point where Excel's iteration stops, "
           "by a rule its page does not give");
  return xirr.ToValue();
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

// An argument past the six a row lists (ACCRINT's basis and calc_method): a number read as the
// Analysis ToolPak reads its numbers (an error value is the result, TRUE or FALSE #VALUE!, an
// empty cell 0) or, `logical`, TRUE or FALSE as IF reads them (as 1 or 0); left out,
// `if_left_out`. An argument written empty is refused where the default is not 0, as the
// calling convention does for the listed ones.
NumberOrError LaterArgument(Arguments& args, int index, double if_left_out, bool logical) {
  if (index >= args.count()) return if_left_out;
  if (args.missing(index)) {
    if (if_left_out != 0)
      Refuse(args, "an argument left empty whose default is not 0, which its page leaves open");
    return 0.0;
  }
  Value v = args.GetValue(index);
  if (logical) {
    v = ToBoolean(v);
    if (v.is_error()) return v.error();
    return v.boolean() ? 1.0 : 0.0;
  }
  if (v.is_boolean()) return Error::kValue;
  return ToNumber(v);
}

// https://support.microsoft.com/en-us/office/ipmt-function-5cce0ad6-8402-4a41-8d29-61a0b054cb6f
// https://support.microsoft.com/en-us/office/ppmt-function-c370d9e3-7749-4ca4-beea-b06c6ac95e1b
template <NumberOrError (*F)(double, double, double, double, double, double)>
Result Six(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
           args.number(5))
      .ToValue();
}
template <NumberOrError (*F)(double, double, double, double)>
Result Four(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3)).ToValue();
}
template <NumberOrError (*F)(double, double, double)>
Result Three(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2)).ToValue();
}
template <NumberOrError (*F)(double, double)>
Result Two(Arguments& args) {
  return F(args.number(0), args.number(1)).ToValue();
}
template <NumberOrError (*F)(double, double, double, double, double)>
Result Five(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4))
      .ToValue();
}

// https://support.microsoft.com/en-us/office/cumprinc-function-94a4516d-bd65-41a1-bc16-053a6af4c04d
Result CumPrincFunction(Arguments& args) {
  const double a[] = {args.number(0), args.number(1), args.number(2),
                      args.number(3), args.number(4), args.number(5)};
  if (!CumPrincIsKnown(a[0], a[1], a[2], a[3], a[4], a[5]))
    Refuse(args,
           "a principal that is a small difference of payments and interest, whose "
           "digits depend on the order of Excel's arithmetic");
  return CumPrinc(a[0], a[1], a[2], a[3], a[4], a[5]).ToValue();
}

// https://support.microsoft.com/en-us/office/fvschedule-function-bb22b6dd-88d3-4b1b-b7ca-6a5fa6a9ac83
// The rates of a range or an array: an empty cell is a rate of 0, a text or a boolean #VALUE!.
Result FvScheduleFunction(Arguments& args) {
  std::vector<double> rates;
  std::optional<Error> error;
  ForEachValue(args.cells(), args.Get(1), false, [&](const Value& v) {
    if (v.is_error())
      error = v.error();
    else if (v.is_number())
      rates.push_back(v.number());
    else if (v.is_empty())
      rates.push_back(0);
    else
      error = Error::kValue;
    return !error;
  });
  if (error) return Result::Err(*error);
  return FvSchedule(args.number(0), rates).ToValue();
}

// The securities and coupon functions: dates in the workbook's date system.
template <NumberOrError (*F)(double, double, double, double, DateSystem)>
Result DatedFour(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3),
           args.cells().date_system())
      .ToValue();
}
template <NumberOrError (*F)(double, double, double, DateSystem)>
Result DatedThree(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.cells().date_system()).ToValue();
}
template <NumberOrError (*F)(double, double, double, double, double, DateSystem)>
Result DatedFive(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
           args.cells().date_system())
      .ToValue();
}
template <NumberOrError (*F)(double, double, double, double, double, double, DateSystem)>
Result DatedSix(Arguments& args) {
  return F(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
           args.number(5), args.cells().date_system())
      .ToValue();
}

// https://support.microsoft.com/en-us/office/accrint-function-fe45d089-6722-4fb3-9379-e1f911d8dc74
Result AccrIntFunction(Arguments& args) {
  NumberOrError basis = LaterArgument(args, 6, 0, false);
  if (!basis.ok()) return Result::Err(basis.error());
  NumberOrError calc_method = LaterArgument(args, 7, 1, true);
  if (!calc_method.ok()) return Result::Err(calc_method.error());
  const NumberOrError result = AccrInt(
      args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
      args.number(5), basis.number(), calc_method.number() != 0, args.cells().date_system());
  if (result.ok() &&
      !AccrIntIsKnown(args.number(0), args.number(1), args.number(2), args.number(5),
                      basis.number(), calc_method.number() != 0, args.cells().date_system()))
    Refuse(args,
           "an issue on or after the first interest date, or a 30/360 term from the last day "
           "of February to the last day of February, whose result Excel's page does not give");
  return result.ToValue();
}

// The arguments of a bond function: the six its row lists and those after them (up to
// ODDFPRICE's nine), read as the Analysis ToolPak reads numbers; the first error the result.
struct BondArguments {
  double a[9] = {};
  std::optional<Error> error;
};
BondArguments ReadBond(Arguments& args) {
  BondArguments b;
  for (int i = 0; i < 6; ++i) b.a[i] = args.number(i);
  for (int i = 6; i < 9 && !b.error; ++i) {
    const NumberOrError n = LaterArgument(args, i, 0, false);
    if (n.ok())
      b.a[i] = n.number();
    else
      b.error = n.error();
  }
  return b;
}

// https://support.microsoft.com/en-us/excel/price-function
Result PriceFunction(Arguments& args) {
  const BondArguments b = ReadBond(args);
  if (b.error) return Result::Err(*b.error);
  const double* a = b.a;
  return Price(a[0], a[1], a[2], a[3], a[4], a[5], a[6], args.cells().date_system()).ToValue();
}

// https://support.microsoft.com/en-us/excel/yield-function
Result YieldFunction(Arguments& args) {
  const BondArguments b = ReadBond(args);
  if (b.error) return Result::Err(*b.error);
  const double* a = b.a;
  const NumberOrError y =
      Yield(a[0], a[1], a[2], a[3], a[4], a[5], a[6], args.cells().date_system());
  if (y.ok() && y.number() < 0)
    Refuse(args, "a price whose yield is negative, which Excel's page does not give");
  return y.ToValue();
}

// ODDFPRICE and ODDFYIELD: a redemption of 0 or less, which their pages do not give, and the
// dates OddFPriceIsKnown does not know, are refused.
void RefuseUnknownOddFirst(Arguments& args, const double* a) {
  if (a[6] <= 0) Refuse(args, "a redemption of 0 or less, whose result Excel's page does not give");
  if (!OddFPriceIsKnown(a[0], a[1], a[2], a[3], a[7], a[8], args.cells().date_system()))
    Refuse(args,
           "a first coupon off the maturity's coupon dates, or a long odd first period on "
           "basis 2 or 3 settled after a whole quasi-coupon period, whose days Excel's page "
           "does not give");
}

// https://support.microsoft.com/en-us/excel/oddfprice-function
Result OddFPriceFunction(Arguments& args) {
  const BondArguments b = ReadBond(args);
  if (b.error) return Result::Err(*b.error);
  const double* a = b.a;
  const NumberOrError p =
      OddFPrice(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], args.cells().date_system());
  if (p.ok()) RefuseUnknownOddFirst(args, a);
  return p.ToValue();
}

// https://support.microsoft.com/en-us/excel/oddfyield-function
// Excel's saved yields of semiannual and quarterly bonds lie up to 1.5e-9 (relative) from the
// root, where its iteration stops by a rule its page does not give; its annual ones within
// 5e-10. Those are computed, the others refused.
Result OddFYieldFunction(Arguments& args) {
  const BondArguments b = ReadBond(args);
  if (b.error) return Result::Err(*b.error);
  const double* a = b.a;
  const NumberOrError y =
      OddFYield(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], args.cells().date_system());
  if (!y.ok()) return y.ToValue();
  RefuseUnknownOddFirst(args, a);
  if (std::trunc(a[7]) != 1)
    Refuse(args,
           "a yield of more than one coupon a year, whose digits are those of the point where "
           "Excel's iteration stops, by a rule its page does not give");
  if (y.number() < 0) Refuse(args, "a negative yield, which Excel's page does not give");
  return y.ToValue();
}

// https://support.microsoft.com/en-us/excel/oddlprice-function
// https://support.microsoft.com/en-us/excel/oddlyield-function
template <NumberOrError (*F)(double, double, double, double, double, double, double, double,
                             DateSystem)>
Result OddLast(Arguments& args) {
  const BondArguments b = ReadBond(args);
  if (b.error) return Result::Err(*b.error);
  const double* a = b.a;
  const NumberOrError r =
      F(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], args.cells().date_system());
  if (r.ok() && a[5] <= 0)
    Refuse(args, "a redemption of 0 or less, whose result Excel's page does not give");
  return r.ToValue();
}

// https://support.microsoft.com/en-us/excel/vdb-function
Result VdbFunction(Arguments& args) {
  NumberOrError no_switch = LaterArgument(args, 6, 0, true);
  if (!no_switch.ok()) return Result::Err(no_switch.error());
  const NumberOrError r = Vdb(args.number(0), args.number(1), args.number(2), args.number(3),
                              args.number(4), args.number(5), no_switch.number() != 0);
  if (r.ok() && !VdbIsKnown(args.number(2), args.number(3), args.number(4)))
    Refuse(args,
           "a fraction of a period or of the life, whose share in the switch to straight "
           "line Excel's page does not give");
  return r.ToValue();
}

constexpr ArgRule kNumber = arg::Number();
// The Analysis ToolPak's numbers and date serials: TRUE and FALSE are #VALUE!.
constexpr ArgRule kAtp = arg::Number().NoLogical();
// The rate the iteration starts from: 10% when left out.
constexpr ArgRule kGuess = arg::Number().Or(0.1);

const FunctionEntry kFunctions[] = {
    // https://support.microsoft.com/en-us/office/accrint-function-fe45d089-6722-4fb3-9379-e1f911d8dc74
    {"ACCRINT", 6, 8, {kAtp, kAtp, kAtp, kAtp, kAtp.Or(1000), kAtp}, 0, false, AccrIntFunction},
    // https://support.microsoft.com/en-us/office/accrintm-function-f62f01f9-5754-4cc4-805b-0e70199328a7
    {"ACCRINTM", 3, 5, {kAtp, kAtp, kAtp, kAtp.Or(1000), kAtp}, 0, false, DatedFive<AccrIntM>},
    // https://support.microsoft.com/en-us/office/coupdaybs-function-eb9a8dfb-2fb2-4c61-8e5d-690b320cf872
    {"COUPDAYBS", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupDayBs>},
    // https://support.microsoft.com/en-us/office/coupdays-function-cc64380b-315b-4e7b-950c-b30b0a76f671
    {"COUPDAYS", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupDays>},
    // https://support.microsoft.com/en-us/office/coupdaysnc-function-5ab3f0b2-029f-4a8b-bb65-47d525eea547
    {"COUPDAYSNC", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupDaysNc>},
    // https://support.microsoft.com/en-us/office/coupncd-function-fd962fef-506b-4d9d-8590-16df5393691f
    {"COUPNCD", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupNcd>},
    // https://support.microsoft.com/en-us/office/coupnum-function-a90af57b-de53-4969-9c99-dd6139db2522
    {"COUPNUM", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupNum>},
    // https://support.microsoft.com/en-us/office/couppcd-function-2eb50473-6ee9-4052-a206-77a9a385d5b3
    {"COUPPCD", 3, 4, {kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFour<CoupPcd>},
    // https://support.microsoft.com/en-us/office/cumipmt-function-61067bb0-9016-427d-b95b-1a752af0e606
    {"CUMIPMT", 6, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, Six<CumIPmt>},
    // https://support.microsoft.com/en-us/office/cumprinc-function-94a4516d-bd65-41a1-bc16-053a6af4c04d
    {"CUMPRINC", 6, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, CumPrincFunction},
    // https://support.microsoft.com/en-us/office/db-function-354e7d28-5f93-4ff1-8a52-eb4ee549d9d7
    {"DB", 4, 5, {kNumber, kNumber, kNumber, kNumber, kNumber.Or(12)}, 0, false, Five<Db>},
    // https://support.microsoft.com/en-us/office/ddb-function-519a7a37-8772-4c96-85c0-ed2c209717a5
    {"DDB", 4, 5, {kNumber, kNumber, kNumber, kNumber, kNumber.Or(2)}, 0, false, Five<Ddb>},
    // https://support.microsoft.com/en-us/office/disc-function-71fce9f3-3f05-4acf-a5a3-eac6ef4daa53
    {"DISC", 4, 5, {kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFive<Disc>},
    // https://support.microsoft.com/en-us/office/dollarde-function-db85aab0-1677-428a-9dfd-a38476693427
    {"DOLLARDE", 2, 2, {kAtp, kAtp}, 0, false, Two<DollarDe>},
    // https://support.microsoft.com/en-us/office/dollarfr-function-0835d163-3023-4a33-9824-3042c5d4f495
    {"DOLLARFR", 2, 2, {kAtp, kAtp}, 0, false, Two<DollarFr>},
    // https://support.microsoft.com/en-us/excel/duration-function
    {"DURATION", 5, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedSix<Duration>},
    // https://support.microsoft.com/en-us/office/effect-function-910d4e4c-79e2-4009-95e6-507e04f11bc4
    {"EFFECT", 2, 2, {kAtp, kAtp}, 0, false, Two<Effect>},
    // https://support.microsoft.com/en-us/office/fv-function-2eef9f44-a084-4c61-bdd8-4fe4bb1b71b3
    {"FV", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Fv>},
    {"FVSCHEDULE", 2, 2, {kAtp, arg::Array()}, 0, false, FvScheduleFunction},
    // https://support.microsoft.com/en-us/office/intrate-function-5cb34dde-a221-4cb6-b3eb-0b9e55e1316f
    {"INTRATE", 4, 5, {kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFive<IntRate>},
    {"IPMT", 4, 6, {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Six<IPmt>},
    {"IRR", 1, 2, {arg::Array(), kGuess}, 0, false, IrrFunction},
    // https://support.microsoft.com/en-us/office/ispmt-function-fa58adb6-9d39-4ce0-8f43-75399cea56cc
    {"ISPMT", 4, 4, {kNumber, kNumber, kNumber, kNumber}, 0, false, Four<IsPmt>},
    {"MIRR", 3, 3, {arg::Array(), kNumber, kNumber}, 0, false, MirrFunction},
    // https://support.microsoft.com/en-us/excel/mduration-function
    {"MDURATION", 5, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedSix<MDuration>},
    // https://support.microsoft.com/en-us/office/nominal-function-7f1ae29b-6b92-435e-b950-ad8b190ddd2b
    {"NOMINAL", 2, 2, {kAtp, kAtp}, 0, false, Two<Nominal>},
    // https://support.microsoft.com/en-us/office/nper-function-240535b5-6653-4d2d-bfcf-b6a38151d815
    {"NPER", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Nper>},
    {"NPV", 2, 255, {kNumber, arg::Any()}, 1, false, NpvFunction},
    // https://support.microsoft.com/en-us/excel/oddfprice-function
    {"ODDFPRICE", 8, 9, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, OddFPriceFunction},
    // https://support.microsoft.com/en-us/excel/oddfyield-function
    {"ODDFYIELD", 8, 9, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, OddFYieldFunction},
    // https://support.microsoft.com/en-us/excel/oddlprice-function
    {"ODDLPRICE", 7, 8, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, OddLast<OddLPrice>},
    // https://support.microsoft.com/en-us/excel/oddlyield-function
    {"ODDLYIELD", 7, 8, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, OddLast<OddLYield>},
    // https://support.microsoft.com/en-us/office/pduration-function-44f33460-5be5-4c90-b857-22308892adaf
    {"PDURATION", 3, 3, {kNumber, kNumber, kNumber}, 0, false, Three<PDuration>},
    // https://support.microsoft.com/en-us/office/pmt-function-0214da64-9a63-4996-bc20-214433fa6441
    {"PMT", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Pmt>},
    {"PPMT", 4, 6, {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Six<PPmt>},
    // https://support.microsoft.com/en-us/excel/price-function
    {"PRICE", 6, 7, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, PriceFunction},
    // https://support.microsoft.com/en-us/office/pricedisc-function-d06ad7c1-380e-4be7-9fd9-75e3079acfd3
    {"PRICEDISC", 4, 5, {kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFive<PriceDisc>},
    // https://support.microsoft.com/en-us/office/pricemat-function-52c3b4da-bc7e-476a-989f-a95f675cae77
    {"PRICEMAT", 5, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedSix<PriceMat>},
    // https://support.microsoft.com/en-us/office/pv-function-23879d31-0e02-4321-be01-da16e8168cbd
    {"PV", 3, 5, {kNumber, kNumber, kNumber, kNumber, kNumber}, 0, false, Annuity<Pv>},
    {"RATE", 3, 6, {kNumber, kNumber, kNumber, kNumber, kNumber, kGuess}, 0, false, RateFunction},
    // https://support.microsoft.com/en-us/office/received-function-7a3f8b93-6611-4f81-8576-828312c9b5e5
    {"RECEIVED", 4, 5, {kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFive<Received>},
    // https://support.microsoft.com/en-us/office/rri-function-6f5822d8-7ef1-4233-944c-79e8172930f4
    {"RRI", 3, 3, {kNumber, kNumber, kNumber}, 0, false, Three<Rri>},
    // https://support.microsoft.com/en-us/office/sln-function-cdb666e5-c1c6-40a7-806a-e695edc2f1c8
    {"SLN", 3, 3, {kNumber, kNumber, kNumber}, 0, false, Three<Sln>},
    // https://support.microsoft.com/en-us/office/syd-function-069f8106-b60b-4ca2-98e0-2a0f206bdb27
    {"SYD", 4, 4, {kNumber, kNumber, kNumber, kNumber}, 0, false, Four<Syd>},
    // https://support.microsoft.com/en-us/office/tbilleq-function-2ab72d90-9b4d-4efe-9fc2-0f81f2c19c8c
    {"TBILLEQ", 3, 3, {kAtp, kAtp, kAtp}, 0, false, DatedThree<TBillEq>},
    // https://support.microsoft.com/en-us/office/tbillprice-function-eacca992-c29d-425a-9eb8-0513fe6035a2
    {"TBILLPRICE", 3, 3, {kAtp, kAtp, kAtp}, 0, false, DatedThree<TBillPrice>},
    // https://support.microsoft.com/en-us/office/tbillyield-function-6d381232-f4b0-4cd5-8e97-45b9c03468ba
    {"TBILLYIELD", 3, 3, {kAtp, kAtp, kAtp}, 0, false, DatedThree<TBillYield>},
    // https://support.microsoft.com/en-us/excel/vdb-function
    {"VDB",
     5,
     7,
     {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber.Or(2)},
     0,
     false,
     VdbFunction},
    {"XIRR", 2, 3, {arg::Array(), arg::Array(), kGuess}, 0, false, XirrFunction},
    {"XNPV", 3, 3, {kNumber, arg::Array(), arg::Array()}, 0, false, XnpvFunction},
    // https://support.microsoft.com/en-us/excel/yield-function
    {"YIELD", 6, 7, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, YieldFunction},
    // https://support.microsoft.com/en-us/office/yielddisc-function-a9dbdbae-7dae-46de-b995-615faffaaed7
    {"YIELDDISC", 4, 5, {kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedFive<YieldDisc>},
    // https://support.microsoft.com/en-us/office/yieldmat-function-ba7d1809-0d33-4bcb-96c7-6c56ec62ef6f
    {"YIELDMAT", 5, 6, {kAtp, kAtp, kAtp, kAtp, kAtp, kAtp}, 0, false, DatedSix<YieldMat>},
};

}  // namespace

std::span<const FunctionEntry> FinancialFunctions() { return kFunctions; }

}  // namespace corvatel::engine
