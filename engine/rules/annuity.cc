#include "engine/rules/annuity.h"

#include <cmath>

#include "engine/rules/financial.h"

namespace corvatel::engine {

namespace {

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// The interest part of payment `per` of the annuity whose payment is `pmt`: the balance
// after per - 1 payments times the rate, discounted a period when payments fall at the start.
double InterestPart(double rate, double per, double pmt, double pv, bool at_start) {
  if (at_start && per == 1) return 0;
  const double balance = Fv(rate, per - 1, pmt, pv, at_start ? 1 : 0).number();
  const double interest = balance * rate;
  return at_start ? interest / (1 + rate) : interest;
}

// The sum over payments start..end of the interest (or, with `principal`, the principal).
NumberOrError Cumulative(double rate, double nper, double pv, double start, double end,
                         double type, bool principal) {
  if (!(rate > 0) || !(nper > 0) || !(pv > 0) || !(type == 0 || type == 1)) return Error::kNum;
  start = std::ceil(start);
  end = std::floor(end);
  if (start < 1 || end < start || end > nper) return Error::kNum;
  const NumberOrError pmt = Pmt(rate, nper, pv, 0, type);
  if (!pmt.ok()) return pmt;
  double sum = 0;
  for (double per = start; per <= end; ++per) {
    const double interest = InterestPart(rate, per, pmt.number(), pv, type == 1);
    sum += principal ? pmt.number() - interest : interest;
  }
  return Finite(sum);
}

}  // namespace

bool CumPrincIsKnown(double rate, double nper, double pv, double start, double end,
                     double type) {
  const NumberOrError sum = CumPrinc(rate, nper, pv, start, end, type);
  if (!sum.ok()) return true;
  const double payments = std::fabs(Pmt(rate, nper, pv, 0, type).number()) *
                          (std::floor(end) - std::ceil(start) + 1);
  return !(std::fabs(sum.number()) < 1e-6 * payments);
}

// https://support.microsoft.com/en-us/office/ipmt-function-5cce0ad6-8402-4a41-8d29-61a0b054cb6f
NumberOrError IPmt(double rate, double per, double nper, double pv, double fv, double type) {
  // Excel accepts a fractional period up to (not including) nper + 1.
  if (!(per >= 1) || !(per < nper + 1)) return Error::kNum;
  const NumberOrError pmt = Pmt(rate, nper, pv, fv, type);
  if (!pmt.ok()) return pmt;
  return Finite(InterestPart(rate, per, pmt.number(), pv, type != 0));
}

// https://support.microsoft.com/en-us/office/ppmt-function-c370d9e3-7749-4ca4-beea-b06c6ac95e1b
NumberOrError PPmt(double rate, double per, double nper, double pv, double fv, double type) {
  const NumberOrError interest = IPmt(rate, per, nper, pv, fv, type);
  if (!interest.ok()) return interest;
  return Finite(Pmt(rate, nper, pv, fv, type).number() - interest.number());
}

// https://support.microsoft.com/en-us/office/cumipmt-function-61067bb0-9016-427d-b95b-1a752af0e606
NumberOrError CumIPmt(double rate, double nper, double pv, double start, double end,
                      double type) {
  return Cumulative(rate, nper, pv, start, end, type, false);
}

// https://support.microsoft.com/en-us/office/cumprinc-function-94a4516d-bd65-41a1-bc16-053a6af4c04d
NumberOrError CumPrinc(double rate, double nper, double pv, double start, double end,
                       double type) {
  return Cumulative(rate, nper, pv, start, end, type, true);
}

// https://support.microsoft.com/en-us/office/ispmt-function-fa58adb6-9d39-4ce0-8f43-75399cea56cc
NumberOrError IsPmt(double rate, double per, double nper, double pv) {
  if (nper == 0) return Error::kDiv0;
  return Finite(pv * rate * (per / nper - 1));
}

// https://support.microsoft.com/en-us/office/nominal-function-7f1ae29b-6b92-435e-b950-ad8b190ddd2b
NumberOrError Nominal(double effect_rate, double npery) {
  npery = std::trunc(npery);
  if (!(effect_rate > 0) || !(npery >= 1)) return Error::kNum;
  return Finite(npery * (std::pow(1 + effect_rate, 1 / npery) - 1));
}

// https://support.microsoft.com/en-us/office/effect-function-910d4e4c-79e2-4009-95e6-507e04f11bc4
NumberOrError Effect(double nominal_rate, double npery) {
  npery = std::trunc(npery);
  if (!(nominal_rate > 0) || !(npery >= 1)) return Error::kNum;
  return Finite(std::pow(1 + nominal_rate / npery, npery) - 1);
}

// https://support.microsoft.com/en-us/office/rri-function-6f5822d8-7ef1-4233-944c-79e8172930f4
NumberOrError Rri(double nper, double pv, double fv) {
  if (!(nper > 0)) return Error::kNum;
  if (pv == 0) return Error::kNum;
  return Finite(std::pow(fv / pv, 1 / nper) - 1);
}

// https://support.microsoft.com/en-us/office/pduration-function-44f33460-5be5-4c90-b857-22308892adaf
NumberOrError PDuration(double rate, double pv, double fv) {
  if (!(rate > 0) || !(pv > 0) || !(fv > 0)) return Error::kNum;
  return Finite((std::log(fv) - std::log(pv)) / std::log(1 + rate));
}

// https://support.microsoft.com/en-us/office/fvschedule-function-bec29522-bd87-4082-bab9-a241f3fb251d
NumberOrError FvSchedule(double principal, std::span<const double> schedule) {
  for (double rate : schedule) principal *= 1 + rate;
  return Finite(principal);
}

namespace {

// The power of ten just above a fraction's denominator: 16 is written in hundredths.
double DecimalPlaces(double fraction) { return std::pow(10, std::ceil(std::log10(fraction))); }

}  // namespace

// https://support.microsoft.com/en-us/office/dollarde-function-db85aab0-1677-428a-9dfd-a38476693427
NumberOrError DollarDe(double fractional_dollar, double fraction) {
  fraction = std::trunc(fraction);
  if (fraction < 0) return Error::kNum;
  if (fraction == 0) return Error::kDiv0;
  const double whole = std::trunc(fractional_dollar);
  return Finite(whole + (fractional_dollar - whole) * DecimalPlaces(fraction) / fraction);
}

// https://support.microsoft.com/en-us/office/dollarfr-function-0835d163-3023-4a33-9824-3042c5d4f495
NumberOrError DollarFr(double decimal_dollar, double fraction) {
  fraction = std::trunc(fraction);
  if (fraction < 0) return Error::kNum;
  if (fraction == 0) return Error::kDiv0;
  const double whole = std::trunc(decimal_dollar);
  return Finite(whole + (decimal_dollar - whole) * fraction / DecimalPlaces(fraction));
}

}  // namespace corvatel::engine
