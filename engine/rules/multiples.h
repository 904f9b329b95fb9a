// Excel's rounding to multiples and integer division: MROUND, QUOTIENT, EVEN and ODD.
#ifndef CORVATEL_ENGINE_RULES_MULTIPLES_H_
#define CORVATEL_ENGINE_RULES_MULTIPLES_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The multiple of `multiple` nearest the number, halves away from zero, decided on the
// quotient's 15-digit form as ROUND decides (MROUND(2.675, 0.01) is 2.68); 0 for a multiple
// of 0; #NUM! when the number and the multiple have different signs.
NumberOrError Mround(double number, double multiple);
// The integer part of numerator / denominator; #DIV/0! for a zero denominator.
NumberOrError Quotient(double numerator, double denominator);
// The even (odd) integer at or beyond the number, away from zero.
double Even(double number);
double Odd(double number);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_MULTIPLES_H_
