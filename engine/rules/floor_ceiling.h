// Excel's rounding down and up to a multiple: FLOOR, CEILING, FLOOR.MATH, CEILING.MATH,
// FLOOR.PRECISE, CEILING.PRECISE and ISO.CEILING. Each takes the quotient of the number by the
// significance to 15 significant digits before rounding it, so that FLOOR(7.1, 0.1) is 71
// tenths although 7.1 / 0.1 is a little below 71 in binary.
#ifndef CORVATEL_ENGINE_RULES_FLOOR_CEILING_H_
#define CORVATEL_ENGINE_RULES_FLOOR_CEILING_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The multiple of significance at or below (FLOOR) or at or above (CEILING) the number in the
// direction of the significance's sign: a negative number with a positive significance goes
// away from zero under FLOOR and towards it under CEILING, and the other way round with a
// negative one. #NUM! for a positive number with a negative significance. A significance of 0
// gives #DIV/0! for FLOOR (of a number other than 0) and 0 for CEILING.
NumberOrError Floor(double number, double significance);
NumberOrError Ceiling(double number, double significance);
// The significance's sign is ignored; 0 for a significance of 0. FLOOR.MATH rounds towards
// minus infinity and CEILING.MATH towards plus infinity, but a negative number with a mode
// other than 0 goes the other way (towards zero for FLOOR.MATH, away from it for
// CEILING.MATH).
NumberOrError FloorMath(double number, double significance, double mode);
NumberOrError CeilingMath(double number, double significance, double mode);
// FLOOR.PRECISE and CEILING.PRECISE (and ISO.CEILING): always down and always up, the
// significance's sign ignored; 0 for a significance of 0.
NumberOrError FloorPrecise(double number, double significance);
NumberOrError CeilingPrecise(double number, double significance);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_FLOOR_CEILING_H_
