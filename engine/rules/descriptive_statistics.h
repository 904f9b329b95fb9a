// Excel's statistics of samples: the numbers of a sample come as a span of doubles, the
// caller having dropped what each function ignores (texts, booleans and empty cells in a
// range). Paired samples (COVARIANCE, CORREL, SLOPE, ...) come as two spans of the pairs both
// of whose values are numbers; spans of different sizes are #N/A, as their pages say.
#ifndef CORVATEL_ENGINE_RULES_DESCRIPTIVE_STATISTICS_H_
#define CORVATEL_ENGINE_RULES_DESCRIPTIVE_STATISTICS_H_

#include <optional>
#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

using Sample = std::span<const double>;

// #NUM! for an empty sample; GEOMEAN and HARMEAN #NUM! for a number at or below zero.
NumberOrError Geomean(Sample numbers);
NumberOrError Harmean(Sample numbers);
NumberOrError Avedev(Sample numbers);
NumberOrError Devsq(Sample numbers);
NumberOrError Median(Sample numbers);

// #DIV/0! for fewer than two numbers (the population forms: none).
NumberOrError VarS(Sample numbers);
NumberOrError VarP(Sample numbers);
NumberOrError StdevS(Sample numbers);
NumberOrError StdevP(Sample numbers);

// #DIV/0! for fewer than four (SKEW: three; SKEW.P: one) numbers, or a standard deviation of 0.
NumberOrError Kurt(Sample numbers);
NumberOrError Skew(Sample numbers);
NumberOrError SkewP(Sample numbers);

// #DIV/0! for no pairs (COVARIANCE.S: fewer than two).
NumberOrError CovarianceP(Sample x, Sample y);
NumberOrError CovarianceS(Sample x, Sample y);
// CORREL and PEARSON; #DIV/0! where either sample's standard deviation is 0.
NumberOrError Correl(Sample x, Sample y);
// The least-squares line of known_y on known_x: #DIV/0! where the x have no spread;
// STEYX #DIV/0! for fewer than three pairs as well.
NumberOrError Slope(Sample known_y, Sample known_x);
NumberOrError Intercept(Sample known_y, Sample known_x);
NumberOrError Rsq(Sample known_y, Sample known_x);
NumberOrError Steyx(Sample known_y, Sample known_x);
// FORECAST and FORECAST.LINEAR: the line's value at x.
NumberOrError ForecastLinear(double x, Sample known_y, Sample known_x);

// Z.TEST and ZTEST: the one-tailed probability of a z-test of the sample's mean against x, with
// the population's standard deviation sigma or, left out, the sample's; #N/A for an empty
// sample, #DIV/0! for a sample of one without sigma or a standard deviation of 0.
NumberOrError ZTest(Sample numbers, double x, std::optional<double> sigma = std::nullopt);

// The probability that a value lies in [lower_limit, upper_limit] (equals lower_limit when
// there is no upper limit): #NUM! for a probability at or below zero or above one or when they
// do not add up to one, #N/A when the ranges differ in size, #DIV/0! for no numbers.
NumberOrError Prob(Sample x_range, Sample prob_range, double lower_limit,
                   std::optional<double> upper_limit = std::nullopt);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DESCRIPTIVE_STATISTICS_H_
