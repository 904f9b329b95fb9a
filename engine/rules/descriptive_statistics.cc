#include "engine/rules/descriptive_statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/rules/special_functions.h"

namespace corvatel::engine {

namespace {

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

double Mean(Sample numbers) {
  double sum = 0;
  for (double v : numbers) sum += v;
  return sum / static_cast<double>(numbers.size());
}

// The sum of squared deviations from the mean, by two passes.
double SumOfSquares(Sample numbers) {
  const double mean = Mean(numbers);
  double sum = 0;
  for (double v : numbers) sum += (v - mean) * (v - mean);
  return sum;
}

struct PairSums {
  double n, sxx, syy, sxy, mean_x, mean_y;
};

PairSums Sums(Sample x, Sample y) {
  PairSums s{static_cast<double>(x.size()), 0, 0, 0, Mean(x), Mean(y)};
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double dx = x[i] - s.mean_x, dy = y[i] - s.mean_y;
    s.sxx += dx * dx;
    s.syy += dy * dy;
    s.sxy += dx * dy;
  }
  return s;
}

// The paired samples' checks: #N/A for different sizes, #DIV/0! for fewer than `least` pairs.
std::optional<Error> BadPairs(Sample x, Sample y, std::size_t least) {
  if (x.size() != y.size()) return Error::kNA;
  if (x.size() < least) return Error::kDiv0;
  return std::nullopt;
}

// The third and fourth moments' sums of standardized deviations, with the sample's standard
// deviation (n - 1) or the population's (n).
double StandardizedPowerSum(Sample numbers, int power, bool sample) {
  const double n = static_cast<double>(numbers.size());
  const double mean = Mean(numbers);
  const double sd = std::sqrt(SumOfSquares(numbers) / (sample ? n - 1 : n));
  double sum = 0;
  for (double v : numbers) sum += std::pow((v - mean) / sd, power);
  return sum;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/geomean-function
NumberOrError Geomean(Sample numbers) {
  if (numbers.empty()) return Error::kNum;
  double log_sum = 0;
  for (double v : numbers) {
    if (!(v > 0)) return Error::kNum;
    log_sum += std::log(v);
  }
  return std::exp(log_sum / static_cast<double>(numbers.size()));
}

// https://support.microsoft.com/en-us/excel/harmean-function
NumberOrError Harmean(Sample numbers) {
  if (numbers.empty()) return Error::kNum;
  double sum = 0;
  for (double v : numbers) {
    if (!(v > 0)) return Error::kNum;
    sum += 1 / v;
  }
  return static_cast<double>(numbers.size()) / sum;
}

// https://support.microsoft.com/en-us/excel/avedev-function
NumberOrError Avedev(Sample numbers) {
  if (numbers.empty()) return Error::kNum;
  const double mean = Mean(numbers);
  double sum = 0;
  for (double v : numbers) sum += std::fabs(v - mean);
  return sum / static_cast<double>(numbers.size());
}

// https://support.microsoft.com/en-us/excel/devsq-function
NumberOrError Devsq(Sample numbers) {
  if (numbers.empty()) return Error::kNum;
  return Finite(SumOfSquares(numbers));
}

// https://support.microsoft.com/en-us/excel/median-function
NumberOrError Median(Sample numbers) {
  if (numbers.empty()) return Error::kNum;
  std::vector<double> sorted(numbers.begin(), numbers.end());
  const std::size_t half = sorted.size() / 2;
  std::nth_element(sorted.begin(), sorted.begin() + half, sorted.end());
  const double upper = sorted[half];
  if (sorted.size() % 2 == 1) return upper;
  const double lower = *std::max_element(sorted.begin(), sorted.begin() + half);
  return lower + (upper - lower) / 2;
}

// https://support.microsoft.com/en-us/excel/var-s-function
NumberOrError VarS(Sample numbers) {
  if (numbers.size() < 2) return Error::kDiv0;
  return Finite(SumOfSquares(numbers) / static_cast<double>(numbers.size() - 1));
}

// https://support.microsoft.com/en-us/excel/var-p-function
NumberOrError VarP(Sample numbers) {
  if (numbers.empty()) return Error::kDiv0;
  return Finite(SumOfSquares(numbers) / static_cast<double>(numbers.size()));
}

// https://support.microsoft.com/en-us/excel/stdev-s-function
NumberOrError StdevS(Sample numbers) {
  const NumberOrError variance = VarS(numbers);
  return variance.ok() ? NumberOrError(std::sqrt(variance.number())) : variance;
}

// https://support.microsoft.com/en-us/excel/stdev-p-function
NumberOrError StdevP(Sample numbers) {
  const NumberOrError variance = VarP(numbers);
  return variance.ok() ? NumberOrError(std::sqrt(variance.number())) : variance;
}

// https://support.microsoft.com/en-us/excel/kurt-function
NumberOrError Kurt(Sample numbers) {
  const double n = static_cast<double>(numbers.size());
  if (n < 4 || SumOfSquares(numbers) == 0) return Error::kDiv0;
  const double sum = StandardizedPowerSum(numbers, 4, true);
  return n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum -
         3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}

// https://support.microsoft.com/en-us/excel/skew-function
NumberOrError Skew(Sample numbers) {
  const double n = static_cast<double>(numbers.size());
  if (n < 3 || SumOfSquares(numbers) == 0) return Error::kDiv0;
  return n / ((n - 1) * (n - 2)) * StandardizedPowerSum(numbers, 3, true);
}

// https://support.microsoft.com/en-us/excel/skew-p-function
NumberOrError SkewP(Sample numbers) {
  const double n = static_cast<double>(numbers.size());
  if (n < 1 || SumOfSquares(numbers) == 0) return Error::kDiv0;
  return StandardizedPowerSum(numbers, 3, false) / n;
}

// https://support.microsoft.com/en-us/excel/covariance-p-function
NumberOrError CovarianceP(Sample x, Sample y) {
  if (auto error = BadPairs(x, y, 1)) return *error;
  const PairSums s = Sums(x, y);
  return Finite(s.sxy / s.n);
}

// https://support.microsoft.com/en-us/excel/covariance-s-function
NumberOrError CovarianceS(Sample x, Sample y) {
  if (auto error = BadPairs(x, y, 2)) return *error;
  const PairSums s = Sums(x, y);
  return Finite(s.sxy / (s.n - 1));
}

// https://support.microsoft.com/en-us/excel/correl-function
NumberOrError Correl(Sample x, Sample y) {
  if (auto error = BadPairs(x, y, 1)) return *error;
  const PairSums s = Sums(x, y);
  if (s.sxx == 0 || s.syy == 0) return Error::kDiv0;
  return Finite(s.sxy / std::sqrt(s.sxx * s.syy));
}

// https://support.microsoft.com/en-us/excel/slope-function
NumberOrError Slope(Sample known_y, Sample known_x) {
  if (auto error = BadPairs(known_y, known_x, 1)) return *error;
  const PairSums s = Sums(known_x, known_y);
  if (s.sxx == 0) return Error::kDiv0;
  return Finite(s.sxy / s.sxx);
}

// https://support.microsoft.com/en-us/excel/intercept-function
NumberOrError Intercept(Sample known_y, Sample known_x) {
  if (auto error = BadPairs(known_y, known_x, 1)) return *error;
  const PairSums s = Sums(known_x, known_y);
  if (s.sxx == 0) return Error::kDiv0;
  return Finite(s.mean_y - s.sxy / s.sxx * s.mean_x);
}

// https://support.microsoft.com/en-us/excel/rsq-function
NumberOrError Rsq(Sample known_y, Sample known_x) {
  const NumberOrError r = Correl(known_y, known_x);
  return r.ok() ? NumberOrError(r.number() * r.number()) : r;
}

// https://support.microsoft.com/en-us/excel/steyx-function
NumberOrError Steyx(Sample known_y, Sample known_x) {
  if (auto error = BadPairs(known_y, known_x, 3)) return *error;
  const PairSums s = Sums(known_x, known_y);
  if (s.sxx == 0) return Error::kDiv0;
  const double residual = std::max(0.0, s.syy - s.sxy * s.sxy / s.sxx);
  return Finite(std::sqrt(residual / (s.n - 2)));
}

// https://support.microsoft.com/en-us/excel/forecast-and-forecast-linear-functions
NumberOrError ForecastLinear(double x, Sample known_y, Sample known_x) {
  if (auto error = BadPairs(known_y, known_x, 1)) return *error;
  const PairSums s = Sums(known_x, known_y);
  if (s.sxx == 0) return Error::kDiv0;
  return Finite(s.mean_y + s.sxy / s.sxx * (x - s.mean_x));
}

// https://support.microsoft.com/en-us/excel/prob-function
NumberOrError Prob(Sample x_range, Sample prob_range, double lower_limit,
                   std::optional<double> upper_limit) {
  if (x_range.size() != prob_range.size()) return Error::kNA;
  // Of no numbers at all Excel's saved results are #DIV/0!.
  if (prob_range.empty()) return Error::kDiv0;
  double total = 0;
  for (double p : prob_range) {
    if (!(p > 0 && p <= 1)) return Error::kNum;
    total += p;
  }
  if (std::fabs(total - 1) > 1e-12) return Error::kNum;
  const double upper = upper_limit.value_or(lower_limit);
  double sum = 0;
  for (std::size_t i = 0; i < x_range.size(); ++i)
    if (x_range[i] >= lower_limit && x_range[i] <= upper) sum += prob_range[i];
  return sum;
}

// https://support.microsoft.com/en-us/excel/z-test-function
NumberOrError ZTest(Sample numbers, double x, std::optional<double> sigma) {
  if (numbers.empty()) return Error::kNA;
  double sd;
  if (sigma) {
    sd = *sigma;
  } else {
    NumberOrError s = StdevS(numbers);
    if (!s.ok()) return s;
    sd = s.number();
  }
  if (sd == 0) return Error::kDiv0;
  double sum = 0;
  for (double n : numbers) sum += n;
  const double mean = sum / numbers.size();
  return 1 - StandardNormalCdf((mean - x) / (sd / std::sqrt(static_cast<double>(numbers.size()))));
}

}  // namespace corvatel::engine
