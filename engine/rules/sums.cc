#include "engine/rules/sums.h"

#include <cmath>
#include <numbers>

namespace corvatel::engine {

namespace {

template <typename Term>
NumberOrError SumPairs(std::span<const double> x, std::span<const double> y, Term term) {
  if (x.size() != y.size()) return Error::kNA;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += term(x[i], y[i]);
  if (!std::isfinite(sum)) return Error::kNum;
  return sum;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/sqrtpi-function
NumberOrError SqrtPi(double number) {
  if (!(number >= 0)) return Error::kNum;
  return std::sqrt(number * std::numbers::pi);
}

// https://support.microsoft.com/en-us/excel/seriessum-function
NumberOrError SeriesSum(double x, double n, double m, std::span<const double> coefficients) {
  double sum = 0, power = n;
  for (double a : coefficients) {
    if (x == 0 && power <= 0) return Error::kNum;  // 0^0, as Excel refuses it
    const double term = std::pow(x, power);
    if (!std::isfinite(term)) return Error::kNum;
    sum += a * term;
    power += m;
  }
  if (!std::isfinite(sum)) return Error::kNum;
  return sum;
}

// https://support.microsoft.com/en-us/excel/sumx2my2-function
NumberOrError SumX2MY2(std::span<const double> x, std::span<const double> y) {
  return SumPairs(x, y, [](double a, double b) { return a * a - b * b; });
}

// https://support.microsoft.com/en-us/excel/sumx2py2-function
NumberOrError SumX2PY2(std::span<const double> x, std::span<const double> y) {
  return SumPairs(x, y, [](double a, double b) { return a * a + b * b; });
}

// https://support.microsoft.com/en-us/excel/sumxmy2-function
NumberOrError SumXMY2(std::span<const double> x, std::span<const double> y) {
  return SumPairs(x, y, [](double a, double b) { return (a - b) * (a - b); });
}

}  // namespace corvatel::engine
