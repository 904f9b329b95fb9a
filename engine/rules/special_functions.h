// The special functions underneath Excel's statistical functions: the gamma function and its
// logarithm, the regularized incomplete gamma and beta functions and their inverses, the
// error function and the standard normal distribution. The plain ones (regularized gamma and
// beta, the normal distribution) take arguments inside their domain and give doubles; GAMMA
// and GAMMALN take any number and give Excel's error where its page does.
//
// The incomplete functions are accurate to a few units in the last place over the arguments
// worksheets use (shapes up to about 1e6); their inverses search the function itself, so
// they are as accurate as it is.
#ifndef CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_H_
#define CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_H_

#include <optional>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// GAMMA: #NUM! at zero, at a negative integer, and where the result overflows.
NumberOrError Gamma(double number);
// GAMMALN and GAMMALN.PRECISE: #NUM! for a number at or below zero.
NumberOrError GammaLn(double number);

// P(a, x) and Q(a, x) = 1 - P(a, x), the regularized lower and upper incomplete gamma
// functions. REQUIRES: a > 0, x >= 0.
double RegularizedGammaP(double a, double x);
double RegularizedGammaQ(double a, double x);
// The x at which P(a, x) = p. REQUIRES: a > 0, 0 <= p < 1.
double InverseRegularizedGammaP(double a, double p);

// I_x(a, b), the regularized incomplete beta function. REQUIRES: a > 0, b > 0, 0 <= x <= 1.
double RegularizedBeta(double x, double a, double b);
// The x at which I_x(a, b) = p. REQUIRES: a > 0, b > 0, 0 <= p <= 1.
double InverseRegularizedBeta(double p, double a, double b);

// ERF(lower_limit, [upper_limit]) and ERF.PRECISE: erf(lower) or erf(upper) - erf(lower).
double Erf(double lower_limit, std::optional<double> upper_limit = std::nullopt);
// ERFC and ERFC.PRECISE.
double Erfc(double x);

// The standard normal density and distribution, and the distribution's inverse.
double StandardNormalDensity(double z);
double StandardNormalCdf(double z);
// REQUIRES: 0 < p < 1.
double StandardNormalQuantile(double p);

// GAUSS: the probability that a standard normal lies between its mean and z standard
// deviations from it, NORM.S.DIST(z, TRUE) - 0.5.
double Gauss(double z);
// PHI: the standard normal density.
inline double Phi(double z) { return StandardNormalDensity(z); }

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_H_
