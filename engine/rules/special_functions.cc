#include "engine/rules/special_functions.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/rules/special_functions_internal.h"

namespace corvatel::engine {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kTiny = 1e-300;  // keeps Lentz's continued fractions off zero

// lgamma(n + 1) - ((n + 0.5) log n - n + log sqrt(2 pi)): the error of Stirling's formula,
// by its asymptotic series where that is accurate and directly below.
double StirlingError(double n) {
  if (n > 15) {
    const double nn = n * n;
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680,
                     s4 = 1.0 / 1188;
    if (n > 500) return (s0 - s1 / nn) / n;
    if (n > 80) return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
  }
  return std::lgamma(n + 1) - (n + 0.5) * std::log(n) + n - 0.5 * std::log(2 * std::numbers::pi);
}

// x log(x / m) + m - x without the cancellation of its terms when x is near m (Loader,
// "Fast and accurate computation of binomial probabilities", 2000).
double DevianceTerm(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double s = (x - m) * v;
    double ej = 2 * x * v;
    v *= v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v;
      const double next = s + ej / (2 * j + 1);
      if (next == s) return next;
      s = next;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}

// Continued fraction for I_x(a, b) (Numerical Recipes' betacf), by Lentz's method.
double BetaContinuedFraction(double x, double a, double b) {
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m < 100000; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kEpsilon) break;
  }
  return h;
}

// x^a (1 - x)^b / B(a, b), in logarithms.
double LogBetaFactor(double x, double a, double b) {
  return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
         b * std::log1p(-x);
}

}  // namespace

double PoissonTerm(double k, double m) {
  if (m == 0) return k == 0 ? 1 : 0;
  if (k == 0) return std::exp(-m);
  if (k < 10) return std::exp(k * std::log(m) - m - std::lgamma(k + 1));
  return std::exp(-StirlingError(k) - DevianceTerm(k, m)) / std::sqrt(2 * std::numbers::pi * k);
}

double BinomialTerm(double k, double n, double p) {
  const double q = 1 - p;
  if (p == 0) return k == 0 ? 1 : 0;
  if (q == 0) return k == n ? 1 : 0;
  if (k == 0) return std::exp(n * std::log1p(-p));
  if (k == n) return std::exp(n * std::log(p));
  if (n < 10) {
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                    k * std::log(p) + (n - k) * std::log1p(-p));
  }
  const double lc = StirlingError(n) - StirlingError(k) - StirlingError(n - k) -
                    DevianceTerm(k, n * p) - DevianceTerm(n - k, n * q);
  return std::exp(lc) * std::sqrt(n / (2 * std::numbers::pi * k * (n - k)));
}

// https://support.microsoft.com/en-us/excel/gamma-function
NumberOrError Gamma(double number) {
  if (number == 0 || (number < 0 && number == std::floor(number))) return Error::kNum;
  const double result = std::tgamma(number);
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// https://support.microsoft.com/en-us/excel/gammaln-function
NumberOrError GammaLn(double number) {
  if (!(number > 0)) return Error::kNum;
  return std::lgamma(number);
}

double RegularizedGammaP(double a, double x) {
  if (x <= 0) return 0;
  if (!std::isfinite(x)) return 1;
  if (x < a + 1) {
    // P = x^a e^-x / Gamma(a + 1) * (1 + x / (a + 1) + x^2 / ((a + 1)(a + 2)) + ...)
    double term = 1, sum = 1;
    for (int n = 1; n < 1000000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (term < sum * kEpsilon) break;
    }
    return std::min(1.0, PoissonTerm(a, x) * sum);
  }
  return 1 - RegularizedGammaQ(a, x);
}

double RegularizedGammaQ(double a, double x) {
  if (x <= 0) return 1;
  if (!std::isfinite(x)) return 0;
  if (x < a + 1) return 1 - RegularizedGammaP(a, x);
  // Q = x^a e^-x / Gamma(a) * 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - ...)), by Lentz's method.
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < 1000000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kEpsilon) break;
  }
  return PoissonTerm(a, x) * a * h;
}

double RegularizedBeta(double x, double a, double b) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double factor = std::exp(LogBetaFactor(x, a, b));
  if (x < (a + 1) / (a + b + 2)) return factor * BetaContinuedFraction(x, a, b) / a;
  return 1 - factor * BetaContinuedFraction(1 - x, b, a) / b;
}

double InverseRegularizedGammaP(double a, double p) {
  if (p <= 0) return 0;
  const bool upper = p > 0.5;  // search Q = 1 - p there, which p's last digits decide
  const double q = 1 - p;
  // Wilson and Hilferty's cube-root approximation, or the small-x series' first term.
  const double z = StandardNormalQuantile(p);
  double x = a * std::pow(1 - 1 / (9 * a) + z / (3 * std::sqrt(a)), 3);
  if (!(x > 0) || p < 0.05) {
    const double small = std::exp((std::log(p) + std::lgamma(a + 1)) / a);
    if (small < a) x = small;
  }
  return InvertIncreasing(
      [&](double t) { return upper ? q - RegularizedGammaQ(a, t) : RegularizedGammaP(a, t) - p; },
      [&](double t) { return std::exp((a - 1) * std::log(t) - t - std::lgamma(a)); }, 0,
      std::numeric_limits<double>::infinity(), x > 0 ? x : a);
}

double InverseRegularizedBeta(double p, double a, double b) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (p > 0.5) return 1 - InverseRegularizedBeta(1 - p, b, a);
  const double log_beta = std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
  // The first term of the small-x series, or the mean, as the first try.
  double x = std::exp((std::log(p * a) + log_beta) / a);
  if (!(x > 0 && x < 1)) x = a / (a + b);
  return InvertIncreasing(
      [&](double t) { return RegularizedBeta(t, a, b) - p; },
      [&](double t) {
        return std::exp((a - 1) * std::log(t) + (b - 1) * std::log1p(-t) - log_beta);
      },
      0, 1, x);
}

// https://support.microsoft.com/en-us/excel/erf-function
double Erf(double lower_limit, std::optional<double> upper_limit) {
  if (!upper_limit) return std::erf(lower_limit);
  return std::erf(*upper_limit) - std::erf(lower_limit);
}

// https://support.microsoft.com/en-us/excel/erfc-function
double Erfc(double x) { return std::erfc(x); }

double StandardNormalDensity(double z) {
  return std::exp(-0.5 * z * z) / std::sqrt(2 * std::numbers::pi);
}

double StandardNormalCdf(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double StandardNormalQuantile(double p) {
  if (p > 0.5) return -StandardNormalQuantile(1 - p);  // 1 - p is exact there
  // Acklam's rational approximation (relative error below 1.2e-9), then Halley's method on
  // the distribution itself, which erfc gives to full precision in the lower tail; near the
  // centre its distance from 0.5, which erf gives to full precision there (p - 0.5 is exact
  // from 0.25 on), so that a quantile near zero keeps its relative precision.
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                 -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                 2.445134137142996e+00, 3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  for (int i = 0; i < 3; ++i) {
    const double e = p >= 0.25 ? 0.5 * std::erf(x / std::numbers::sqrt2) - (p - 0.5)
                               : StandardNormalCdf(x) - p;
    const double u = e * std::sqrt(2 * std::numbers::pi) * std::exp(0.5 * x * x);
    const double next = x - u / (1 + x * u / 2);
    if (next == x || !std::isfinite(next)) break;
    x = next;
  }
  return x;
}

// https://support.microsoft.com/en-us/excel/gauss-function
// As NORM.S.DIST(z, TRUE) - 0.5, which Excel's results near zero follow.
double Gauss(double z) { return StandardNormalCdf(z) - 0.5; }

}  // namespace corvatel::engine
