// Excel's counting functions: COMBIN, COMBINA, PERMUT, PERMUTATIONA, FACT, FACTDOUBLE and
// MULTINOMIAL. Every count is truncated to an integer, as their pages say; results too large
// for a double are #NUM!.
#ifndef CORVATEL_ENGINE_RULES_COMBINATORICS_H_
#define CORVATEL_ENGINE_RULES_COMBINATORICS_H_

#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// #NUM! for a number below zero, number_chosen below zero or above number.
NumberOrError Combin(double number, double number_chosen);
// Combinations with repetitions, C(number + number_chosen - 1, number_chosen); #NUM! for a
// number below zero, number_chosen below zero, or a number of zero with one chosen or more.
NumberOrError Combina(double number, double number_chosen);
// #NUM! for a number at or below zero, number_chosen below zero or above number.
NumberOrError Permut(double number, double number_chosen);
// number ^ number_chosen; #NUM! for either below zero.
NumberOrError Permutationa(double number, double number_chosen);
// #NUM! for a number below zero.
NumberOrError Fact(double number);
NumberOrError FactDouble(double number);
// (a + b + ...)! / (a! b! ...); #NUM! for a number below zero.
NumberOrError Multinomial(std::span<const double> numbers);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_COMBINATORICS_H_
