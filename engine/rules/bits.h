// Excel's bitwise functions BITAND, BITOR, BITXOR, BITLSHIFT and BITRSHIFT on integers from
// 0 to 2^48-1. A number that is not an integer in that span gives #NUM! (12.5 is not
// truncated, unlike most integer arguments), as does a shifted result at or above 2^48. The
// shift amount is truncated; beyond 53 either way it gives #NUM!, and a negative amount
// shifts the other way.
#ifndef CORVATEL_ENGINE_RULES_BITS_H_
#define CORVATEL_ENGINE_RULES_BITS_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

NumberOrError BitAnd(double number1, double number2);
NumberOrError BitOr(double number1, double number2);
NumberOrError BitXor(double number1, double number2);
NumberOrError BitLShift(double number, double shift_amount);
NumberOrError BitRShift(double number, double shift_amount);

// DELTA: 1 when the numbers are equal (exactly, not to 15 digits), else 0.
double Delta(double number1, double number2 = 0);
// GESTEP: 1 when number >= step, else 0.
double GeStep(double number, double step = 0);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_BITS_H_
