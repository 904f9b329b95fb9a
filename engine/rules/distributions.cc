#include "engine/rules/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/rules/special_functions.h"
#include "engine/rules/special_functions_internal.h"

namespace corvatel::engine {

namespace {

constexpr double kMaxDegreesOfFreedom = 1e10;

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

bool IsProbability(double p) { return p >= 0 && p <= 1; }
bool IsOpenProbability(double p) { return p > 0 && p < 1; }

// Student's t with real degrees of freedom: the lower tail at x.
double StudentCdf(double x, double df) {
  const double tail = 0.5 * RegularizedBeta(df / (df + x * x), df / 2, 0.5);
  return x > 0 ? 1 - tail : tail;
}
// The upper tail, without 1 - (1 - tail) for large x.
double StudentUpper(double x, double df) { return StudentCdf(-x, df); }

double StudentDensity(double x, double df) {
  return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) -
                  0.5 * std::log(df * std::numbers::pi) - (df + 1) / 2 * std::log1p(x * x / df));
}

// The t at which the upper tail is `upper`, for 0 < upper <= 0.5, through the beta inverse of
// twice the tail: P(|T| > t) = I_{df/(df+t^2)}(df/2, 1/2).
// Near the centre, where that x is near 1, through the other tail's inverse instead:
// P(|T| < t) = I_{t^2/(df+t^2)}(1/2, df/2).
double StudentUpperQuantile(double upper, double df) {
  if (upper == 0.5) return 0;
  if (upper > 0.25) {
    const double y = InverseRegularizedBeta(1 - 2 * upper, 0.5, df / 2);
    return std::sqrt(df * y / (1 - y));
  }
  const double x = InverseRegularizedBeta(2 * upper, df / 2, 0.5);
  return std::sqrt(df * (1 - x) / x);
}

// The chi-squared and F distributions through the gamma and beta functions.
double ChisqLower(double x, double df) { return RegularizedGammaP(df / 2, x / 2); }
double ChisqUpper(double x, double df) { return RegularizedGammaQ(df / 2, x / 2); }

double FLower(double x, double d1, double d2) {
  return RegularizedBeta(d1 * x / (d1 * x + d2), d1 / 2, d2 / 2);
}
double FUpper(double x, double d1, double d2) {
  return RegularizedBeta(d2 / (d2 + d1 * x), d2 / 2, d1 / 2);
}

bool BadDegrees(double df) { return !(df >= 1 && df <= kMaxDegreesOfFreedom); }

}  // namespace

// https://support.microsoft.com/en-us/excel/norm-dist-function
NumberOrError NormDist(double x, double mean, double standard_dev, bool cumulative) {
  if (!(standard_dev > 0)) return Error::kNum;
  const double z = (x - mean) / standard_dev;
  if (cumulative) return StandardNormalCdf(z);
  return StandardNormalDensity(z) / standard_dev;
}

// https://support.microsoft.com/en-us/excel/norm-inv-function
NumberOrError NormInv(double probability, double mean, double standard_dev) {
  if (!IsOpenProbability(probability) || !(standard_dev > 0)) return Error::kNum;
  return mean + standard_dev * StandardNormalQuantile(probability);
}

// https://support.microsoft.com/en-us/excel/norm-s-dist-function
double NormSDist(double z, bool cumulative) {
  return cumulative ? StandardNormalCdf(z) : StandardNormalDensity(z);
}

// https://support.microsoft.com/en-us/excel/norm-s-inv-function
NumberOrError NormSInv(double probability) {
  if (!IsOpenProbability(probability)) return Error::kNum;
  return StandardNormalQuantile(probability);
}

// https://support.microsoft.com/en-us/excel/lognorm-dist-function
NumberOrError LognormDist(double x, double mean, double standard_dev, bool cumulative) {
  if (!(x > 0) || !(standard_dev > 0)) return Error::kNum;
  const double z = (std::log(x) - mean) / standard_dev;
  if (cumulative) return StandardNormalCdf(z);
  return StandardNormalDensity(z) / (x * standard_dev);
}

// https://support.microsoft.com/en-us/excel/lognorm-inv-function
NumberOrError LognormInv(double probability, double mean, double standard_dev) {
  if (!IsOpenProbability(probability) || !(standard_dev > 0)) return Error::kNum;
  return Finite(std::exp(mean + standard_dev * StandardNormalQuantile(probability)));
}

// https://support.microsoft.com/en-us/excel/gamma-dist-function
NumberOrError GammaDist(double x, double alpha, double beta, bool cumulative) {
  if (!(x >= 0) || !(alpha > 0) || !(beta > 0)) return Error::kNum;
  const double t = x / beta;
  if (cumulative) return RegularizedGammaP(alpha, t);
  if (t == 0) {
    if (alpha < 1) return Error::kNum;
    return alpha == 1 ? 1 / beta : 0;
  }
  // t^(alpha-1) e^-t / (Gamma(alpha) beta) = PoissonTerm(alpha, t) alpha / x.
  return Finite(PoissonTerm(alpha, t) * alpha / x);
}

// https://support.microsoft.com/en-us/excel/gamma-inv-function
NumberOrError GammaInv(double probability, double alpha, double beta) {
  if (!(probability >= 0 && probability < 1) || !(alpha > 0) || !(beta > 0)) return Error::kNum;
  return Finite(beta * InverseRegularizedGammaP(alpha, probability));
}

// https://support.microsoft.com/en-us/excel/beta-dist-function
NumberOrError BetaDist(double x, double alpha, double beta, bool cumulative, double a, double b) {
  if (!(alpha > 0) || !(beta > 0) || !(a < b) || !(x >= a && x <= b)) return Error::kNum;
  const double t = (x - a) / (b - a);
  if (cumulative) return RegularizedBeta(t, alpha, beta);
  if (t == 0 || t == 1) {
    const double exponent = t == 0 ? alpha : beta;
    if (exponent < 1) return Error::kNum;
    if (exponent > 1) return 0.0;
  }
  const double log_density = (alpha - 1) * std::log(t) + (beta - 1) * std::log1p(-t) +
                             std::lgamma(alpha + beta) - std::lgamma(alpha) - std::lgamma(beta);
  return Finite(std::exp(log_density) / (b - a));
}

// https://support.microsoft.com/en-us/excel/beta-inv-function
NumberOrError BetaInv(double probability, double alpha, double beta, double a, double b) {
  if (!IsOpenProbability(probability) || !(alpha > 0) || !(beta > 0) || !(a < b))
    return Error::kNum;
  return a + (b - a) * InverseRegularizedBeta(probability, alpha, beta);
}

// https://support.microsoft.com/en-us/excel/expon-dist-function
NumberOrError ExponDist(double x, double lambda, bool cumulative) {
  if (!(x >= 0) || !(lambda > 0)) return Error::kNum;
  if (cumulative) return -std::expm1(-lambda * x);
  return lambda * std::exp(-lambda * x);
}

// https://support.microsoft.com/en-us/excel/poisson-dist-function
NumberOrError PoissonDist(double x, double mean, bool cumulative) {
  if (!(x >= 0) || !(mean >= 0)) return Error::kNum;
  const double k = std::floor(x);
  if (!cumulative) return PoissonTerm(k, mean);
  if (mean == 0) return 1.0;
  return RegularizedGammaQ(k + 1, mean);
}

// https://support.microsoft.com/en-us/excel/weibull-dist-function
NumberOrError WeibullDist(double x, double alpha, double beta, bool cumulative) {
  if (!(x >= 0) || !(alpha > 0) || !(beta > 0)) return Error::kNum;
  const double power = std::pow(x / beta, alpha);
  if (cumulative) return -std::expm1(-power);
  if (x == 0) {
    if (alpha < 1) return Error::kNum;
    return alpha == 1 ? 1 / beta : 0;
  }
  return Finite(alpha / beta * std::pow(x / beta, alpha - 1) * std::exp(-power));
}

namespace {

// The binomial probability of at most k successes (k and n integers, 0 <= k <= n), by
// summing the terms on the side of the mode that k is on, from k outwards.
double BinomialCdf(double k, double n, double p) {
  if (k >= n) return 1;
  const double q = 1 - p;
  if (p == 0) return 1;
  if (q == 0) return 0;
  const bool lower = k <= n * p;
  double term = BinomialTerm(lower ? k : k + 1, n, p);
  double sum = term;
  if (lower) {
    for (double j = k; j > 0 && term > sum * 1e-17; --j) {
      term *= j / (n - j + 1) * q / p;
      sum += term;
    }
    return std::min(sum, 1.0);
  }
  for (double j = k + 1; j < n && term > sum * 1e-17; ++j) {
    term *= (n - j) / (j + 1) * p / q;
    sum += term;
  }
  return std::max(0.0, 1 - sum);
}

}  // namespace

// https://support.microsoft.com/en-us/excel/binom-dist-function
NumberOrError BinomDist(double number_s, double trials, double probability_s, bool cumulative) {
  const double k = std::trunc(number_s), n = std::trunc(trials);
  if (!(k >= 0 && k <= n) || !IsProbability(probability_s)) return Error::kNum;
  if (n > 1e15) return Error::kNum;
  return cumulative ? BinomialCdf(k, n, probability_s) : BinomialTerm(k, n, probability_s);
}

// https://support.microsoft.com/en-us/excel/binom-dist-range-function
NumberOrError BinomDistRange(double trials, double probability_s, double number_s,
                             double number_s2) {
  const double n = std::trunc(trials), s = std::trunc(number_s), s2 = std::trunc(number_s2);
  if (!(n >= 0) || !IsProbability(probability_s) || !(s >= 0 && s <= n) || !(s2 >= s && s2 <= n))
    return Error::kNum;
  // The terms themselves, not a difference of two distributions that may both be near 1.
  double sum = 0;
  for (double k = s; k <= s2; ++k) sum += BinomialTerm(k, n, probability_s);
  return std::min(sum, 1.0);
}

// https://support.microsoft.com/en-us/excel/binom-inv-function
NumberOrError BinomInv(double trials, double probability_s, double alpha) {
  const double n = std::trunc(trials);
  // Excel refuses the page's bounds 0 and 1 themselves as well.
  if (!(n >= 0) || !IsOpenProbability(probability_s) || !IsOpenProbability(alpha))
    return Error::kNum;
  // Sum the terms upwards until the total reaches alpha.
  double sum = 0;
  for (double k = 0; k < n; ++k) {
    sum += BinomialTerm(k, n, probability_s);
    if (sum >= alpha * (1 - 1e-15)) return k;
  }
  return n;
}

// https://support.microsoft.com/en-us/excel/negbinom-dist-function
NumberOrError NegbinomDist(double number_f, double number_s, double probability_s,
                           bool cumulative) {
  const double f = std::trunc(number_f), s = std::trunc(number_s);
  // Excel refuses the page's bounds 0 and 1 themselves as well.
  if (!IsOpenProbability(probability_s) || !(f >= 0) || !(s >= 1)) return Error::kNum;
  const double p = probability_s;
  if (cumulative) return RegularizedBeta(p, s, f + 1);
  // C(f + s - 1, s - 1) p^s (1 - p)^f = s / (f + s) * binomial term of s in f + s trials.
  return BinomialTerm(s, f + s, p) * s / (f + s);
}

// https://support.microsoft.com/en-us/excel/hypgeom-dist-function
NumberOrError HypgeomDist(double sample_s, double number_sample, double population_s,
                          double number_pop, bool cumulative) {
  const double k = std::trunc(sample_s), n = std::trunc(number_sample),
               m = std::trunc(population_s), total = std::trunc(number_pop);
  if (!(total > 0) || !(n > 0 && n <= total) || !(m > 0 && m <= total) || !(k >= 0) ||
      k > std::min(n, m) || k < std::max(0.0, n - total + m))
    return Error::kNum;
  auto log_choose = [](double a, double b) {
    return std::lgamma(a + 1) - std::lgamma(b + 1) - std::lgamma(a - b + 1);
  };
  auto mass = [&](double j) {
    return std::exp(log_choose(m, j) + log_choose(total - m, n - j) - log_choose(total, n));
  };
  if (!cumulative) return mass(k);
  double sum = 0;
  for (double j = std::max(0.0, n - total + m); j <= k; ++j) sum += mass(j);
  return std::min(sum, 1.0);
}

// https://support.microsoft.com/en-us/excel/t-dist-function
NumberOrError TDist(double x, double deg_freedom, bool cumulative) {
  deg_freedom = std::trunc(deg_freedom);
  if (!(deg_freedom >= 1)) return Error::kNum;
  return cumulative ? StudentCdf(x, deg_freedom) : StudentDensity(x, deg_freedom);
}

// https://support.microsoft.com/en-us/excel/t-dist-2t-function
NumberOrError TDist2T(double x, double deg_freedom) {
  deg_freedom = std::trunc(deg_freedom);
  if (!(x >= 0) || !(deg_freedom >= 1)) return Error::kNum;
  return std::min(1.0, 2 * StudentUpper(x, deg_freedom));
}

// https://support.microsoft.com/en-us/excel/t-dist-rt-function
NumberOrError TDistRt(double x, double deg_freedom) {
  deg_freedom = std::trunc(deg_freedom);
  if (!(deg_freedom >= 1)) return Error::kNum;
  return StudentUpper(x, deg_freedom);
}

// https://support.microsoft.com/en-us/excel/t-inv-function
NumberOrError TInv(double probability, double deg_freedom) {
  deg_freedom = std::trunc(deg_freedom);
  if (!IsOpenProbability(probability) || !(deg_freedom >= 1)) return Error::kNum;
  if (probability < 0.5) return -StudentUpperQuantile(probability, deg_freedom);
  return StudentUpperQuantile(1 - probability, deg_freedom);
}

// https://support.microsoft.com/en-us/excel/t-inv-2t-function
NumberOrError TInv2T(double probability, double deg_freedom) {
  deg_freedom = std::trunc(deg_freedom);
  if (!(probability > 0 && probability <= 1) || !(deg_freedom >= 1)) return Error::kNum;
  return StudentUpperQuantile(probability / 2, deg_freedom);
}

// https://support.microsoft.com/en-us/excel/tdist-function
NumberOrError Tdist(double x, double deg_freedom, double tails) {
  const double df = std::trunc(deg_freedom), t = std::trunc(tails);
  if (!(x >= 0) || !(df >= 1) || (t != 1 && t != 2)) return Error::kNum;
  return std::min(1.0, t * StudentUpper(x, df));
}

// https://support.microsoft.com/en-us/excel/chisq-dist-function
NumberOrError ChisqDist(double x, double deg_freedom, bool cumulative) {
  const double df = std::trunc(deg_freedom);
  if (!(x >= 0) || BadDegrees(df)) return Error::kNum;
  if (cumulative) return ChisqLower(x, df);
  return GammaDist(x, df / 2, 2, false);
}

// https://support.microsoft.com/en-us/excel/chisq-dist-rt-function
NumberOrError ChisqDistRt(double x, double deg_freedom) {
  const double df = std::trunc(deg_freedom);
  if (!(x >= 0) || BadDegrees(df)) return Error::kNum;
  return ChisqUpper(x, df);
}

// https://support.microsoft.com/en-us/excel/chisq-inv-function
NumberOrError ChisqInv(double probability, double deg_freedom) {
  const double df = std::trunc(deg_freedom);
  if (!IsProbability(probability) || BadDegrees(df)) return Error::kNum;
  if (probability == 1) return Error::kNum;
  return 2 * InverseRegularizedGammaP(df / 2, probability);
}

// https://support.microsoft.com/en-us/excel/chisq-inv-rt-function
NumberOrError ChisqInvRt(double probability, double deg_freedom) {
  const double df = std::trunc(deg_freedom);
  if (!(probability > 0 && probability <= 1) || BadDegrees(df)) return Error::kNum;
  // The upper tail's inverse: P = 1 - probability, searched on Q where p is small.
  const double a = df / 2;
  if (probability >= 0.5) return 2 * InverseRegularizedGammaP(a, 1 - probability);
  return 2 * InvertIncreasing(
                 [&](double t) { return probability - RegularizedGammaQ(a, t); },
                 [&](double t) { return std::exp((a - 1) * std::log(t) - t - std::lgamma(a)); }, 0,
                 std::numeric_limits<double>::infinity(), a + 1);
}

// https://support.microsoft.com/en-us/excel/f-dist-function
NumberOrError FDist(double x, double deg_freedom1, double deg_freedom2, bool cumulative) {
  const double d1 = std::trunc(deg_freedom1), d2 = std::trunc(deg_freedom2);
  if (!(x >= 0) || BadDegrees(d1) || BadDegrees(d2)) return Error::kNum;
  if (cumulative) return FLower(x, d1, d2);
  if (x == 0) {
    if (d1 < 2) return Error::kNum;
    return d1 == 2 ? 1.0 : 0.0;
  }
  const double log_density =
      0.5 * (d1 * std::log(d1 * x) + d2 * std::log(d2) - (d1 + d2) * std::log(d1 * x + d2)) -
      std::log(x) - (std::lgamma(d1 / 2) + std::lgamma(d2 / 2) - std::lgamma((d1 + d2) / 2));
  return Finite(std::exp(log_density));
}

// https://support.microsoft.com/en-us/excel/f-dist-rt-function
NumberOrError FDistRt(double x, double deg_freedom1, double deg_freedom2) {
  const double d1 = std::trunc(deg_freedom1), d2 = std::trunc(deg_freedom2);
  if (!(x >= 0) || BadDegrees(d1) || BadDegrees(d2)) return Error::kNum;
  return FUpper(x, d1, d2);
}

// https://support.microsoft.com/en-us/excel/f-inv-function
NumberOrError FInv(double probability, double deg_freedom1, double deg_freedom2) {
  const double d1 = std::trunc(deg_freedom1), d2 = std::trunc(deg_freedom2);
  if (!IsProbability(probability) || BadDegrees(d1) || BadDegrees(d2)) return Error::kNum;
  if (probability == 1) return Error::kNum;
  const double y = InverseRegularizedBeta(probability, d1 / 2, d2 / 2);
  return Finite(d2 * y / (d1 * (1 - y)));
}

// https://support.microsoft.com/en-us/excel/f-inv-rt-function
NumberOrError FInvRt(double probability, double deg_freedom1, double deg_freedom2) {
  const double d1 = std::trunc(deg_freedom1), d2 = std::trunc(deg_freedom2);
  if (!(probability > 0 && probability <= 1) || BadDegrees(d1) || BadDegrees(d2))
    return Error::kNum;
  // The right tail at x is I_{d2/(d2+d1 x)}(d2/2, d1/2).
  const double y = InverseRegularizedBeta(probability, d2 / 2, d1 / 2);
  return Finite(d2 * (1 - y) / (d1 * y));
}

// https://support.microsoft.com/en-us/excel/fisher-function
NumberOrError Fisher(double x) {
  if (!(x > -1 && x < 1)) return Error::kNum;
  // The page's formula, not atanh: Excel's results follow it near zero.
  return 0.5 * std::log((1 + x) / (1 - x));
}

// https://support.microsoft.com/en-us/excel/fisherinv-function
double FisherInv(double y) {
  // The page's formula, as Excel's results near zero follow it, where it does not overflow.
  if (std::fabs(y) > 20) return std::tanh(y);
  const double e = std::exp(2 * y);
  return (e - 1) / (e + 1);
}

// https://support.microsoft.com/en-us/excel/confidence-norm-function
NumberOrError ConfidenceNorm(double alpha, double standard_dev, double size) {
  const double n = std::trunc(size);
  if (!IsOpenProbability(alpha) || !(standard_dev > 0) || !(n >= 1)) return Error::kNum;
  return StandardNormalQuantile(1 - alpha / 2) * standard_dev / std::sqrt(n);
}

// https://support.microsoft.com/en-us/excel/confidence-t-function
NumberOrError ConfidenceT(double alpha, double standard_dev, double size) {
  const double n = std::trunc(size);
  if (!IsOpenProbability(alpha) || !(standard_dev > 0) || !(n >= 1)) return Error::kNum;
  if (n == 1) return Error::kDiv0;
  return StudentUpperQuantile(alpha / 2, n - 1) * standard_dev / std::sqrt(n);
}

// https://support.microsoft.com/en-us/excel/standardize-function
NumberOrError Standardize(double x, double mean, double standard_dev) {
  if (!(standard_dev > 0)) return Error::kNum;
  return (x - mean) / standard_dev;
}

}  // namespace corvatel::engine
