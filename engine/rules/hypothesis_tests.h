// Excel's tests of hypotheses on samples: T.TEST, F.TEST and CHISQ.TEST (and their
// compatibility names TTEST, FTEST, CHITEST), each the probability its page defines. The
// samples come as numbers, the caller having dropped what each function ignores; paired samples
// as two spans of the pairs both of whose values are numbers.
#ifndef CORVATEL_ENGINE_RULES_HYPOTHESIS_TESTS_H_
#define CORVATEL_ENGINE_RULES_HYPOTHESIS_TESTS_H_

#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// T.TEST's `type`: 1 paired, 2 two samples of equal variance, 3 of unequal variance (Welch's
// degrees of freedom, not rounded).
enum class TTestType { kPaired = 1, kEqualVariance = 2, kUnequalVariance = 3 };

// The probability of Student's t for the samples, on one or two tails. Tails and type are
// truncated: #NUM! for tails other than 1 or 2 or a type other than 1 to 3; paired samples of
// different sizes #N/A; #DIV/0! for fewer than two numbers in a sample (two pairs) or a
// standard error of 0.
NumberOrError TTest(std::span<const double> array1, std::span<const double> array2, double tails,
                    double type);

// The two-tailed probability that the variances of the samples are not significantly
// different; #DIV/0! for fewer than two numbers in either or a variance of 0.
NumberOrError FTest(std::span<const double> array1, std::span<const double> array2);

// The probability of the chi-squared statistic of `actual` against `expected`, both rows x
// columns held row by row, on (rows - 1)(columns - 1) degrees of freedom (rows - 1 or
// columns - 1 for a single column or row). #N/A for one cell; #DIV/0! for an expected value of
// 0. REQUIRES: the spans hold rows * columns numbers each.
NumberOrError ChisqTest(std::span<const double> actual, std::span<const double> expected, int rows,
                        int columns);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_HYPOTHESIS_TESTS_H_
