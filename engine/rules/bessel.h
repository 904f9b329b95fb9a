// Excel's BESSELI, BESSELJ, BESSELK and BESSELY: the modified and ordinary Bessel functions of
// the first and second kinds, of integer order n. The order is truncated; a negative order
// gives #NUM!, as does x <= 0 for BESSELK and BESSELY and a result beyond a double's range.
// Computed with the C++ standard library's special functions, which are accurate to a few
// units in the last place where Excel's own are documented only to about 1e-9 (its results
// agree with these within 1e-9 relative; see bessel_test.cc).
#ifndef CORVATEL_ENGINE_RULES_BESSEL_H_
#define CORVATEL_ENGINE_RULES_BESSEL_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

NumberOrError BesselI(double x, double n);  // I_n(x), any x
NumberOrError BesselJ(double x, double n);  // J_n(x), any x
NumberOrError BesselK(double x, double n);  // K_n(x), x > 0
NumberOrError BesselY(double x, double n);  // Y_n(x), x > 0

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_BESSEL_H_
