// Excel's BESSELI, BESSELJ, BESSELK and BESSELY: the modified and ordinary Bessel functions of
// the first and second kinds, of integer order n. The order is truncated; a negative order
// gives #NUM!, as does x <= 0 for BESSELK and BESSELY and a result beyond a double's range.
// Computed with the approximations Excel uses (bessel.cc names them), so that the results are
// Excel's to 1e-9 relative rather than the functions' exact values, from which Excel's differ
// by up to 1e-7 (BESSELJ(0,0) is 1.00000000283141). Excel's J1 for |x| >= 8 is the exception:
// its saved results (BESSELJ(10,1) is 0.0434722496522542, 0.0434727461688613 exactly) are not
// those of the asymptotic form here, which is within 1e-9 absolute of the exact value;
// BesselJReproducesExcel says where that enters.
//
// The time taken grows with the order: callers hold it to a bound of their own.
#ifndef CORVATEL_ENGINE_RULES_BESSEL_H_
#define CORVATEL_ENGINE_RULES_BESSEL_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

NumberOrError BesselI(double x, double n);  // I_n(x), any x
NumberOrError BesselJ(double x, double n);  // J_n(x), any x
NumberOrError BesselK(double x, double n);  // K_n(x), x > 0
NumberOrError BesselY(double x, double n);  // Y_n(x), x > 0

// Whether BesselJ(x, n) is Excel's result to 1e-9: not for n = 1 at |x| >= 8, nor for n >= 2
// where |x| >= 8 and |x| > n, whose upward recurrence starts from that J1.
bool BesselJReproducesExcel(double x, double n);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_BESSEL_H_
