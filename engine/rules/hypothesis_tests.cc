#include "engine/rules/hypothesis_tests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/rules/special_functions.h"

namespace corvatel::engine {

namespace {

struct Moments {
  double n = 0, mean = 0, sum_of_squares = 0;  // about the mean
};

Moments MomentsOf(std::span<const double> numbers) {
  Moments m;
  m.n = static_cast<double>(numbers.size());
  if (numbers.empty()) return m;
  double sum = 0;
  for (double x : numbers) sum += x;
  m.mean = sum / m.n;
  for (double x : numbers) m.sum_of_squares += (x - m.mean) * (x - m.mean);
  return m;
}

// P(|T| > t) for Student's t on df degrees of freedom, df not necessarily whole.
double StudentTwoTails(double t, double df) {
  return RegularizedBeta(df / (df + t * t), df / 2, 0.5);
}

}  // namespace

// https://support.microsoft.com/en-us/office/t-test-function-d4e08ec3-c545-485f-962e-276f7cbed055
NumberOrError TTest(std::span<const double> array1, std::span<const double> array2, double tails,
                    double type) {
  tails = std::trunc(tails), type = std::trunc(type);
  if ((tails != 1 && tails != 2) || !(type >= 1 && type <= 3)) return Error::kNum;
  double t = 0, df = 0;
  switch (static_cast<TTestType>(type)) {
    case TTestType::kPaired: {
      if (array1.size() != array2.size()) return Error::kNA;
      std::vector<double> differences(array1.size());
      for (size_t i = 0; i < array1.size(); ++i) differences[i] = array1[i] - array2[i];
      const Moments d = MomentsOf(differences);
      if (d.n < 2) return Error::kDiv0;
      const double standard_error = std::sqrt(d.sum_of_squares / (d.n - 1) / d.n);
      if (standard_error == 0) return Error::kDiv0;
      t = d.mean / standard_error, df = d.n - 1;
      break;
    }
    case TTestType::kEqualVariance: {
      const Moments a = MomentsOf(array1), b = MomentsOf(array2);
      if (a.n < 2 || b.n < 2) return Error::kDiv0;
      df = a.n + b.n - 2;
      const double pooled = (a.sum_of_squares + b.sum_of_squares) / df;
      const double standard_error = std::sqrt(pooled * (1 / a.n + 1 / b.n));
      if (standard_error == 0) return Error::kDiv0;
      t = (a.mean - b.mean) / standard_error;
      break;
    }
    case TTestType::kUnequalVariance: {
      const Moments a = MomentsOf(array1), b = MomentsOf(array2);
      if (a.n < 2 || b.n < 2) return Error::kDiv0;
      const double va = a.sum_of_squares / (a.n - 1) / a.n, vb = b.sum_of_squares / (b.n - 1) / b.n;
      if (va + vb == 0) return Error::kDiv0;
      t = (a.mean - b.mean) / std::sqrt(va + vb);
      df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
      break;
    }
  }
  const double two_tails = StudentTwoTails(std::fabs(t), df);
  return tails == 2 ? two_tails : two_tails / 2;
}

// https://support.microsoft.com/en-us/office/f-test-function-100a59e7-4108-46f8-8443-78ffacb6c0a7
NumberOrError FTest(std::span<const double> array1, std::span<const double> array2) {
  const Moments a = MomentsOf(array1), b = MomentsOf(array2);
  if (a.n < 2 || b.n < 2) return Error::kDiv0;
  const double d1 = a.n - 1, d2 = b.n - 1;
  const double v1 = a.sum_of_squares / d1, v2 = b.sum_of_squares / d2;
  if (v1 == 0 || v2 == 0) return Error::kDiv0;
  const double f = v1 / v2;
  const double lower = RegularizedBeta(d1 * f / (d1 * f + d2), d1 / 2, d2 / 2);
  const double upper = RegularizedBeta(d2 / (d2 + d1 * f), d2 / 2, d1 / 2);
  return std::min(1.0, 2 * std::min(lower, upper));
}

// https://support.microsoft.com/en-us/office/chisq-test-function-2e8a7861-b14a-4985-aa93-fb88de3f260f
NumberOrError ChisqTest(std::span<const double> actual, std::span<const double> expected, int rows,
                        int columns) {
  if (rows * columns < 2) return Error::kNA;
  double chi = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (expected[i] == 0) return Error::kDiv0;
    chi += (actual[i] - expected[i]) * (actual[i] - expected[i]) / expected[i];
  }
  const double df = rows == 1      ? columns - 1
                    : columns == 1 ? rows - 1
                                   : (rows - 1.0) * (columns - 1);
  if (!(chi >= 0)) return Error::kNum;
  return RegularizedGammaQ(df / 2, chi / 2);
}

}  // namespace corvatel::engine
