// Excel's least-squares fits: LINEST and LOGEST (the coefficients and the statistics of the fit),
// TREND and GROWTH (the fit's values at new points). The points come as numbers: y's n values
// and x's n rows of k variables each, held row by row; LOGEST and GROWTH fit ln y.
//
// The fit is solved by Householder's QR decomposition of the x's (centred on their means when
// the fit has a constant), which keeps the digits that the normal equations lose. Where the x's
// are collinear (a variable that is a combination of the others, or constant when the fit has a
// constant) Excel drops variables and the result says so (`collinear`); the callers refuse it.
#ifndef CORVATEL_ENGINE_RULES_LEAST_SQUARES_H_
#define CORVATEL_ENGINE_RULES_LEAST_SQUARES_H_

#include <span>
#include <vector>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

struct LeastSquaresFit {
  bool collinear = false;
  // m1..mk, the coefficient of each variable in order, and b (0 without a constant).
  std::vector<double> slopes;
  double intercept = 0;
  // The statistics LINEST's page lists: the standard errors of m1..mk and of b, r^2, the
  // standard error of y, F, the degrees of freedom, the regression's and the residuals' sums of
  // squares. Without a constant the sums of squares are about 0, not y's mean.
  // A statistic the page leaves open (no degrees of freedom left, y's all alike) is NaN.
  std::vector<double> slope_errors;
  double intercept_error = 0;
  double r_squared = 0, y_error = 0, f = 0, degrees_of_freedom = 0;
  double ss_regression = 0, ss_residual = 0;
};

// REQUIRES: y.size() == n, x.size() == n * k, k >= 1.
LeastSquaresFit FitLeastSquares(std::span<const double> y, std::span<const double> x, int n, int k,
                                bool constant);

// The fit's value at a point of k variables.
double FittedValue(const LeastSquaresFit& fit, std::span<const double> point);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_LEAST_SQUARES_H_
