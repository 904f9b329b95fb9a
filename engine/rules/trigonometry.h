// Excel's trigonometric and hyperbolic functions beyond <cmath>: COT, CSC, SEC, COTH, CSCH,
// SECH, ACOT and ACOTH. The circular ones give #NUM! for an angle of 2^27 radians or more in
// size, where Excel stops; the hyperbolic ones' pages set the same limit, but Excel gives
// their values there (CSCH(9999999999999) is 0), and so do these. All give #DIV/0! where the
// function has a pole at zero.
#ifndef CORVATEL_ENGINE_RULES_TRIGONOMETRY_H_
#define CORVATEL_ENGINE_RULES_TRIGONOMETRY_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

NumberOrError Cot(double number);
NumberOrError Csc(double number);
NumberOrError Sec(double number);
NumberOrError Coth(double number);
NumberOrError Csch(double number);
NumberOrError Sech(double number);
// pi/2 - atan(number), in (0, pi).
double Acot(double number);
// #NUM! for a number of 1 or less in size.
NumberOrError Acoth(double number);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TRIGONOMETRY_H_
