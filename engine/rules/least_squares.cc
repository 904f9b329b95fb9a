#include "engine/rules/least_squares.h"

#include <cmath>

namespace corvatel::engine {

// https://support.microsoft.com/en-us/office/linest-function-84d7d0d9-6e50-4101-977a-fa7abf772b6d
LeastSquaresFit FitLeastSquares(std::span<const double> y, std::span<const double> x, int n, int k,
                                bool constant) {
  LeastSquaresFit fit;
  const int unknowns = k + (constant ? 1 : 0);
  if (n < unknowns) {
    fit.collinear = true;
    return fit;
  }
  // The columns of the x's and y, centred when the fit has a constant.
  std::vector<double> mean_x(k, 0.0);
  double mean_y = 0;
  if (constant) {
    for (int i = 0; i < n; ++i) {
      mean_y += y[i];
      for (int j = 0; j < k; ++j) mean_x[j] += x[static_cast<size_t>(i) * k + j];
    }
    mean_y /= n;
    for (double& m : mean_x) m /= n;
  }
  std::vector<std::vector<double>> a(k, std::vector<double>(n));
  std::vector<double> r(n);
  for (int i = 0; i < n; ++i) {
    r[i] = y[i] - mean_y;
    for (int j = 0; j < k; ++j) a[j][i] = x[static_cast<size_t>(i) * k + j] - mean_x[j];
  }
  // Householder reflections: a becomes R (above its diagonal) and r becomes Q'r.
  for (int j = 0; j < k; ++j) {
    double column_norm = 0, original_norm = 0;
    for (int i = j; i < n; ++i) column_norm += a[j][i] * a[j][i];
    for (int i = 0; i < n; ++i) original_norm += a[j][i] * a[j][i];
    column_norm = std::sqrt(column_norm);
    if (!(column_norm > 1e-13 * std::sqrt(original_norm)) || column_norm == 0) {
      fit.collinear = true;
      return fit;
    }
    const double alpha = a[j][j] > 0 ? -column_norm : column_norm;
    std::vector<double> v(a[j].begin() + j, a[j].end());
    v[0] -= alpha;
    double vv = 0;
    for (double e : v) vv += e * e;
    auto reflect = [&](std::vector<double>& c) {
      double s = 0;
      for (int i = j; i < n; ++i) s += v[i - j] * c[i];
      s = 2 * s / vv;
      for (int i = j; i < n; ++i) c[i] -= s * v[i - j];
    };
    for (int l = j; l < k; ++l) reflect(a[l]);
    reflect(r);
  }
  // R m = (Q'r)'s first k entries.
  fit.slopes.assign(k, 0.0);
  for (int j = k - 1; j >= 0; --j) {
    double s = r[j];
    for (int l = j + 1; l < k; ++l) s -= a[l][j] * fit.slopes[l];
    fit.slopes[j] = s / a[j][j];
  }
  if (constant) {
    fit.intercept = mean_y;
    for (int j = 0; j < k; ++j) fit.intercept -= fit.slopes[j] * mean_x[j];
  }
  // The sums of squares from the residuals themselves.
  double total = 0;
  for (int i = 0; i < n; ++i) {
    double fitted = fit.intercept;
    for (int j = 0; j < k; ++j) fitted += fit.slopes[j] * x[static_cast<size_t>(i) * k + j];
    const double residual = y[i] - fitted;
    fit.ss_residual += residual * residual;
    total += (y[i] - mean_y) * (y[i] - mean_y);
  }
  fit.ss_regression = total - fit.ss_residual;
  fit.degrees_of_freedom = n - unknowns;
  fit.r_squared = total == 0 ? std::nan("") : fit.ss_regression / total;  // y all alike: open
  const double variance =
      fit.degrees_of_freedom > 0 ? fit.ss_residual / fit.degrees_of_freedom : std::nan("");
  fit.y_error = std::sqrt(variance);
  fit.f = (fit.ss_regression / k) / variance;
  // (X'X)^-1 = R^-1 R^-T: the diagonal from the rows of R^-1.
  std::vector<std::vector<double>> inverse(k, std::vector<double>(k, 0.0));  // R^-1, upper
  for (int j = k - 1; j >= 0; --j) {
    inverse[j][j] = 1 / a[j][j];
    for (int c = j + 1; c < k; ++c) {
      double s = 0;
      for (int l = j + 1; l <= c; ++l) s += a[l][j] * inverse[l][c];
      inverse[j][c] = -s / a[j][j];
    }
  }
  fit.slope_errors.assign(k, 0.0);
  for (int j = 0; j < k; ++j) {
    double d = 0;
    for (int c = j; c < k; ++c) d += inverse[j][c] * inverse[j][c];
    fit.slope_errors[j] = std::sqrt(variance * d);
  }
  if (constant) {
    // Var(b) = s^2 (1/n + mean_x' (Xc'Xc)^-1 mean_x) = s^2 (1/n + |R^-T mean_x|^2).
    double q = 0;
    for (int c = 0; c < k; ++c) {
      double w = 0;
      for (int j = 0; j <= c; ++j) w += inverse[j][c] * mean_x[j];
      q += w * w;
    }
    fit.intercept_error = std::sqrt(variance * (1.0 / n + q));
  }
  return fit;
}

double FittedValue(const LeastSquaresFit& fit, std::span<const double> point) {
  double value = fit.intercept;
  for (size_t j = 0; j < fit.slopes.size(); ++j) value += fit.slopes[j] * point[j];
  return value;
}

}  // namespace corvatel::engine
