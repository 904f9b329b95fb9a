// Excel's functions on a loan's payments and on interest rates, beside PMT, PV, FV, NPER and
// RATE (engine/rules/financial.h): IPMT, PPMT, CUMIPMT, CUMPRINC, ISPMT, NOMINAL, EFFECT,
// RRI, PDURATION, FVSCHEDULE, DOLLARDE, DOLLARFR. `type` is when payments fall: 0 at the end
// of each period, any other number at its start.
#ifndef CORVATEL_ENGINE_RULES_ANNUITY_H_
#define CORVATEL_ENGINE_RULES_ANNUITY_H_

#include <span>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The interest and the principal of payment `per`: #NUM! unless 1 <= per < nper + 1.
NumberOrError IPmt(double rate, double per, double nper, double pv, double fv = 0,
                   double type = 0);
NumberOrError PPmt(double rate, double per, double nper, double pv, double fv = 0,
                   double type = 0);
// The interest and the principal paid from payment start to payment end; #NUM! for a
// non-positive rate, nper or pv, a start below 1 or after the end, or a type not 0 or 1.
NumberOrError CumIPmt(double rate, double nper, double pv, double start, double end,
                      double type);
NumberOrError CumPrinc(double rate, double nper, double pv, double start, double end,
                       double type);
// Whether CumPrinc's digits are Excel's: not when the principal is below a millionth of the
// payments (at high rates, where each payment is nearly all interest) and its digits are
// those of the order of Excel's arithmetic, which its page does not give.
bool CumPrincIsKnown(double rate, double nper, double pv, double start, double end,
                     double type);
// The interest of period `per` (counted from 0) of a loan repaid in equal principal parts.
NumberOrError IsPmt(double rate, double per, double nper, double pv);

NumberOrError Nominal(double effect_rate, double npery);
NumberOrError Effect(double nominal_rate, double npery);
NumberOrError Rri(double nper, double pv, double fv);
NumberOrError PDuration(double rate, double pv, double fv);
// The principal compounded by each rate in turn.
NumberOrError FvSchedule(double principal, std::span<const double> schedule);
// A dollar price as a decimal from its fractional form ("1.02" in sixteenths is 1 2/16), and
// back.
NumberOrError DollarDe(double fractional_dollar, double fraction);
NumberOrError DollarFr(double decimal_dollar, double fraction);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_ANNUITY_H_
