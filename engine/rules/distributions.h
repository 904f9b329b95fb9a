// Excel's probability distributions: the density or mass (cumulative false) or the
// distribution (cumulative true) of each, and the inverses, with the argument checks and
// error values of each function's Microsoft page. Arguments come already coerced to numbers
// and booleans; what a page says is truncated to an integer is truncated here.
//
// The compatibility functions (NORMDIST, BETADIST, TDIST, ...) call these with their fixed
// arguments: NORMSDIST(z) = NormSDist(z, true), LOGNORMDIST(x, m, s) = LognormDist(x, m, s,
// true), BETADIST(x, a, b, A, B) = BetaDist(x, a, b, true, A, B), BETAINV = BetaInv, CHIDIST
// = ChisqDistRt, CHIINV = ChisqInvRt, FDIST = FDistRt, FINV = FInvRt, TINV = TInv2T,
// GAMMADIST, EXPONDIST, POISSON, WEIBULL, BINOMDIST, NORMINV, NORMSINV, LOGINV and
// GAMMAINV = their dotted names, CRITBINOM = BinomInv, NEGBINOMDIST(f, s, p) and
// HYPGEOMDIST(s, n, M, N) = the mass, CONFIDENCE = ConfidenceNorm. TDIST has rules of its
// own (Tdist below).
//
// Inverses are accurate to about 1e-15 relative; Excel's own inverses stop a little earlier
// (its saved results differ from the exact quantile by up to about 1e-14 relative).
#ifndef CORVATEL_ENGINE_RULES_DISTRIBUTIONS_H_
#define CORVATEL_ENGINE_RULES_DISTRIBUTIONS_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// #NUM! for a standard deviation at or below zero, or a probability outside (0, 1).
NumberOrError NormDist(double x, double mean, double standard_dev, bool cumulative);
NumberOrError NormInv(double probability, double mean, double standard_dev);
double NormSDist(double z, bool cumulative);
NumberOrError NormSInv(double probability);

// LOGNORM.DIST: #NUM! for x at or below zero as well.
NumberOrError LognormDist(double x, double mean, double standard_dev, bool cumulative);
NumberOrError LognormInv(double probability, double mean, double standard_dev);

// GAMMA.DIST: #NUM! for x below zero or alpha or beta at or below zero, and for the density at
// zero when alpha < 1, where it is infinite. GAMMA.INV: #NUM! for a probability outside
// [0, 1).
NumberOrError GammaDist(double x, double alpha, double beta, bool cumulative);
NumberOrError GammaInv(double probability, double alpha, double beta);

// On [a, b] (default [0, 1]): #NUM! for alpha or beta at or below zero, x outside [a, b],
// or a >= b. BETA.INV: #NUM! for a probability outside (0, 1).
NumberOrError BetaDist(double x, double alpha, double beta, bool cumulative, double a = 0,
                       double b = 1);
NumberOrError BetaInv(double probability, double alpha, double beta, double a = 0, double b = 1);

// #NUM! for x below zero or lambda at or below zero.
NumberOrError ExponDist(double x, double lambda, bool cumulative);
// x truncated; #NUM! for x or mean below zero.
NumberOrError PoissonDist(double x, double mean, bool cumulative);
// #NUM! for x below zero or alpha or beta at or below zero.
NumberOrError WeibullDist(double x, double alpha, double beta, bool cumulative);

// Counts truncated; #NUM! for a count of successes outside [0, trials] or a probability
// outside [0, 1].
NumberOrError BinomDist(double number_s, double trials, double probability_s, bool cumulative);
// BINOM.DIST.RANGE: the probability of number_s to number_s2 successes, or of number_s alone;
// counts truncated; #NUM! for a count outside [0, trials], number_s2 below number_s or a
// probability outside [0, 1].
NumberOrError BinomDistRange(double trials, double probability_s, double number_s,
                             double number_s2);
inline NumberOrError BinomDistRange(double trials, double probability_s, double number_s) {
  return BinomDistRange(trials, probability_s, number_s, number_s);
}
// The smallest count whose cumulative binomial probability reaches alpha; #NUM! for trials
// below zero or a probability or alpha outside (0, 1).
NumberOrError BinomInv(double trials, double probability_s, double alpha);
// Failures before the number_s-th success; counts truncated; #NUM! for a probability outside
// (0, 1), failures below zero or successes below one.
NumberOrError NegbinomDist(double number_f, double number_s, double probability_s, bool cumulative);
// Counts truncated; #NUM! for sample_s below zero, above the sample or the population's
// successes, or below the sample less the failures; for a sample or a count of successes
// outside [0, number_pop] (the sample above zero) and for a population at or below zero.
NumberOrError HypgeomDist(double sample_s, double number_sample, double population_s,
                          double number_pop, bool cumulative);

// Student's t: degrees of freedom truncated, #NUM! below 1.
NumberOrError TDist(double x, double deg_freedom, bool cumulative);
// T.DIST.2T: #NUM! for x below zero.
NumberOrError TDist2T(double x, double deg_freedom);
NumberOrError TDistRt(double x, double deg_freedom);
// #NUM! for a probability outside (0, 1) (T.INV.2T: (0, 1]).
NumberOrError TInv(double probability, double deg_freedom);
NumberOrError TInv2T(double probability, double deg_freedom);
// TDIST(x, deg_freedom, tails): degrees of freedom truncated, #NUM! for x below zero or
// tails other than 1 or 2 (truncated).
NumberOrError Tdist(double x, double deg_freedom, double tails);

// Chi-squared: #NUM! for x below zero or degrees of freedom outside [1, 10^10]; CHISQ.INV and
// CHISQ.INV.RT: #NUM! for a probability outside [0, 1] (the right tail's (0, 1]).
NumberOrError ChisqDist(double x, double deg_freedom, bool cumulative);
NumberOrError ChisqDistRt(double x, double deg_freedom);
NumberOrError ChisqInv(double probability, double deg_freedom);
NumberOrError ChisqInvRt(double probability, double deg_freedom);

// F: #NUM! for x below zero or degrees of freedom outside [1, 10^10]; the inverses #NUM! for
// a probability outside [0, 1].
NumberOrError FDist(double x, double deg_freedom1, double deg_freedom2, bool cumulative);
NumberOrError FDistRt(double x, double deg_freedom1, double deg_freedom2);
NumberOrError FInv(double probability, double deg_freedom1, double deg_freedom2);
NumberOrError FInvRt(double probability, double deg_freedom1, double deg_freedom2);

// FISHER: #NUM! for x outside (-1, 1). FISHERINV: tanh.
NumberOrError Fisher(double x);
double FisherInv(double y);

// The half-width of a confidence interval: #NUM! for alpha outside (0, 1), a standard
// deviation at or below zero or a size (truncated) below 1; CONFIDENCE.T #DIV/0! for a
// size of 1.
NumberOrError ConfidenceNorm(double alpha, double standard_dev, double size);
NumberOrError ConfidenceT(double alpha, double standard_dev, double size);

// (x - mean) / standard_dev; #NUM! for a standard deviation at or below zero.
NumberOrError Standardize(double x, double mean, double standard_dev);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DISTRIBUTIONS_H_
