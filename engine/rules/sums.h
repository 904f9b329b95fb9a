// Excel's sums of powers and products: SQRTPI, SERIESSUM, SUMX2MY2, SUMX2PY2 and SUMXMY2.
// Paired arrays come as two spans of numbers, the pairs the function skips already dropped.
#ifndef CORVATEL_ENGINE_RULES_SUMS_H_
#define CORVATEL_ENGINE_RULES_SUMS_H_

#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// sqrt(number * pi); #NUM! for a number below zero.
NumberOrError SqrtPi(double number);
// coefficients[0] x^n + coefficients[1] x^(n+m) + ...; #NUM! for zero to a power of zero or
// less, and where a power overflows.
NumberOrError SeriesSum(double x, double n, double m, std::span<const double> coefficients);
// The sums of x^2 - y^2, x^2 + y^2 and (x - y)^2 over the pairs; #N/A for arrays of different
// sizes.
NumberOrError SumX2MY2(std::span<const double> x, std::span<const double> y);
NumberOrError SumX2PY2(std::span<const double> x, std::span<const double> y);
NumberOrError SumXMY2(std::span<const double> x, std::span<const double> y);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_SUMS_H_
