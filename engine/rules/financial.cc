#include "engine/rules/financial.h"

#include <cmath>

namespace corvatel::engine {

namespace {

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

bool HasBothSigns(std::span<const double> values) {
  bool positive = false, negative = false;
  for (double v : values) {
    positive |= v > 0;
    negative |= v < 0;
  }
  return positive && negative;
}

// Newton's method from `guess`: done when a step is smaller than `tolerance`, #NUM! after
// `tries` steps, or when the rate leaves the range where the discounting is defined.
template <typename ValueAndSlope>
NumberOrError Solve(double guess, double tolerance, int tries, ValueAndSlope value_and_slope) {
  double rate = guess;
  for (int i = 0; i < tries; ++i) {
    if (!(rate > -1)) return Error::kNum;
    double value, slope;
    value_and_slope(rate, &value, &slope);
    if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0) return Error::kNum;
    const double next = rate - value / slope;
    if (!std::isfinite(next)) return Error::kNum;
    if (std::fabs(next - rate) < tolerance) return next > -1 ? NumberOrError(next) : Error::kNum;
    rate = next;
  }
  return Error::kNum;
}

// Dates truncated, checked as XNPV and XIRR check them, and turned into years since the first.
NumberOrError CheckDates(std::span<const double> values, std::span<const double> dates,
                         DateSystem system, bool allow_earlier) {
  if (values.size() != dates.size() || values.empty()) return Error::kNum;
  // Excel's saved results: a negative first date is #NUM! (XNPV and XIRR alike).
  if (dates[0] < 0) return Error::kNum;
  for (double date : dates)
    if (!(date >= 0) || date >= MaxSerial(system) + 1) return Error::kValue;
  const double first = std::floor(dates[0]);
  if (!allow_earlier)
    for (double date : dates)
      if (std::floor(date) < first) return Error::kNum;
  return first;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/npv-function
NumberOrError Npv(double rate, std::span<const double> values) {
  if (rate == -1) return Error::kDiv0;
  double sum = 0, discount = 1;
  for (double v : values) {
    discount *= 1 + rate;
    sum += v / discount;
  }
  return Finite(sum);
}

bool NpvIsKnown(double rate, std::span<const double> values) {
  double sum = 0, magnitude = 0, discount = 1;
  for (double v : values) {
    discount *= 1 + rate;
    sum += v / discount;
    magnitude += std::fabs(v / discount);
  }
  return !(std::fabs(sum) < kCancellation * magnitude);
}

bool IrrIsKnown(std::span<const double> values, double result) {
  if (std::fabs(result) < 1e-6) return false;
  const double base = 1 + result;
  double slope = 0, magnitude = 0, discount = base;  // discount = (1 + rate)^(i + 1)
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double term = static_cast<double>(i) * values[i] / discount;
    slope -= term;
    magnitude += std::fabs(term);
    discount *= base;
  }
  return !(std::fabs(slope) < 1e-3 * magnitude);
}

// https://support.microsoft.com/en-us/excel/xnpv-function
NumberOrError Xnpv(double rate, std::span<const double> values, std::span<const double> dates,
                   DateSystem system) {
  // Excel's saved results: rates of -30% and -40% are #NUM!, though the sum is defined there.
  if (rate < 0) return Error::kNum;
  const NumberOrError first = CheckDates(values, dates, system, false);
  if (!first.ok()) return first;
  double sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    sum += values[i] / std::pow(1 + rate, (std::floor(dates[i]) - first.number()) / 365);
  return Finite(sum);
}

// https://support.microsoft.com/en-us/excel/irr-function
NumberOrError Irr(std::span<const double> values, double guess) {
  // Excel's saved results: a guess of -100% or below is #VALUE!.
  if (guess <= -1) return Error::kValue;
  if (!HasBothSigns(values)) return Error::kNum;
  return Solve(guess, 1e-7, 20, [&](double rate, double* value, double* slope) {
    double sum = 0, derivative = 0, discount = 1;  // discount = (1 + rate)^i
    const double base = 1 + rate;
    for (std::size_t i = 0; i < values.size(); ++i) {
      sum += values[i] / discount;
      derivative -= static_cast<double>(i) * values[i] / (discount * base);
      discount *= base;
    }
    *value = sum;
    *slope = derivative;
  });
}

// https://support.microsoft.com/en-us/excel/xirr-function. The function's page gives #NUM!
// for a date before the first; Microsoft's notes on Office's implementation of ECMA-376
// (MS-OI29500 2.1.1070) say Office accepts such dates, and that is followed here.
NumberOrError Xirr(std::span<const double> values, std::span<const double> dates, double guess,
                   DateSystem system) {
  const NumberOrError first = CheckDates(values, dates, system, true);
  if (!first.ok()) return first;
  if (!HasBothSigns(values)) return Error::kNum;
  return Solve(guess, 1e-8, 100, [&](double rate, double* value, double* slope) {
    double sum = 0, derivative = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double years = (std::floor(dates[i]) - first.number()) / 365;
      const double discount = std::pow(1 + rate, years);
      sum += values[i] / discount;
      derivative -= years * values[i] / (discount * (1 + rate));
    }
    *value = sum;
    *slope = derivative;
  });
}

// https://support.microsoft.com/en-us/excel/mirr-function. The inflows carried to the last
// period, the outflows discounted to the first: a finance rate of -100% leaves an outflow in
// the first period defined (Excel's saved results give a rate there).
NumberOrError Mirr(std::span<const double> values, double finance_rate, double reinvest_rate) {
  const std::size_t n = values.size();
  double positive = 0, negative = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = values[i];
    if (v > 0) positive += v * std::pow(1 + reinvest_rate, static_cast<double>(n - 1 - i));
    if (v < 0) negative += v / std::pow(1 + finance_rate, static_cast<double>(i));
  }
  // Excel's saved results give -100% for outflows alone, and LibreOffice, which computes the
  // example model, an error; its page says #DIV/0!, which the model relies on.
  if (positive == 0 || negative == 0) return Error::kDiv0;
  return Finite(std::pow(-positive / negative, 1 / (static_cast<double>(n) - 1)) - 1);
}

// The annuity's terms: pv*q + pmt*(1 + rate*type)*(q - 1)/rate + fv = 0, q = (1 + rate)^nper
// (https://support.microsoft.com/en-us/excel/pv-function).

// https://support.microsoft.com/en-us/excel/pmt-function
// PMT and PV give #NUM! for a rate of -100% or less, where (1 + rate)^nper is 0 or swings in
// sign (Excel's saved results: PMT(-1,1,-100) and PV(-3,5,...) are #NUM!).
NumberOrError Pmt(double rate, double nper, double pv, double fv, double type) {
  const double t = type != 0 ? 1 : 0;
  if (rate <= -1) return Error::kNum;
  if (rate == 0) return Finite(-(pv + fv) / nper);
  const double q = std::pow(1 + rate, nper);
  return Finite(-(rate * (pv * q + fv)) / ((1 + rate * t) * (q - 1)));
}

// https://support.microsoft.com/en-us/excel/pv-function
NumberOrError Pv(double rate, double nper, double pmt, double fv, double type) {
  const double t = type != 0 ? 1 : 0;
  if (rate <= -1) return Error::kNum;
  if (rate == 0) return Finite(-(fv + pmt * nper));
  const double q = std::pow(1 + rate, nper);
  return Finite(-(fv + pmt * (1 + rate * t) * (q - 1) / rate) / q);
}

// https://support.microsoft.com/en-us/excel/fv-function
NumberOrError Fv(double rate, double nper, double pmt, double pv, double type) {
  const double t = type != 0 ? 1 : 0;
  // (1 + rate)^nper divides by 0 (Excel's saved results: FV(-1,-2,1) is #DIV/0!).
  if (rate == -1 && nper < 0) return Error::kDiv0;
  if (rate == 0) return Finite(-(pv + pmt * nper));
  const double q = std::pow(1 + rate, nper);
  return Finite(-(pv * q + pmt * (1 + rate * t) * (q - 1) / rate));
}

// https://support.microsoft.com/en-us/excel/nper-function
NumberOrError Nper(double rate, double pmt, double pv, double fv, double type) {
  const double t = type != 0 ? 1 : 0;
  if (rate == 0) {
    if (pmt == 0) return Error::kNum;
    return Finite(-(pv + fv) / pmt);
  }
  const double payment = pmt * (1 + rate * t);
  const double ratio = (payment - fv * rate) / (payment + pv * rate);
  if (!(ratio > 0) || !(rate > -1)) return Error::kNum;
  return Finite(std::log(ratio) / std::log(1 + rate));
}

// https://support.microsoft.com/en-us/excel/rate-function
NumberOrError Rate(double nper, double pmt, double pv, double fv, double type, double guess) {
  const double t = type != 0 ? 1 : 0;
  return Solve(guess, 1e-7, 20, [&](double rate, double* value, double* slope) {
    if (std::fabs(rate) < 1e-10) {
      // The limits as the rate goes to 0.
      *value = pv + pmt * nper + fv;
      *slope = pv * nper + pmt * (t * nper + nper * (nper - 1) / 2);
      return;
    }
    const double q = std::pow(1 + rate, nper);
    const double dq = nper * std::pow(1 + rate, nper - 1);
    *value = pv * q + pmt * (1 + rate * t) * (q - 1) / rate + fv;
    *slope = pv * dq +
             pmt * (t * (q - 1) / rate + (1 + rate * t) * (dq * rate - (q - 1)) / (rate * rate));
  });
}

}  // namespace corvatel::engine
