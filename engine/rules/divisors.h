// Excel's GCD and LCM of integers.
#ifndef CORVATEL_ENGINE_RULES_DIVISORS_H_
#define CORVATEL_ENGINE_RULES_DIVISORS_H_

#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The greatest common divisor and the least common multiple of the numbers, each truncated to
// an integer; #NUM! for a number below 0 (before truncation) or at 2^53 or above, and for a multiple that reaches
// 2^53. GCD of zeros is 0; LCM with a 0 among the numbers is 0.
NumberOrError Gcd(std::span<const double> numbers);
NumberOrError Lcm(std::span<const double> numbers);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DIVISORS_H_
