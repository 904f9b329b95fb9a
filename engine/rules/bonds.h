// Excel's prices, yields and durations of coupon bonds: PRICE, YIELD, DURATION, MDURATION,
// and the bonds whose first or last coupon period is odd, ODDFPRICE, ODDFYIELD, ODDLPRICE,
// ODDLYIELD. Dates are serials truncated to whole days; `basis` is a day-count basis and the
// coupon dates are those of engine/rules/day_count.h. Each gives #NUM! for a date outside the
// calendar, a basis outside 0..4, a frequency other than 1, 2 or 4, dates out of the order
// its Microsoft page names, and the negative rates and non-positive prices and redemptions
// it names. A price is per 100 of face value; a yield is annual.
//
// Where Excel's saved results show a day count its page does not give, the rules follow the
// saved results: on basis 2 (actual/360) PRICE's days from the settlement to the next coupon
// are the period's 360/frequency days less those before the settlement, and ODDFPRICE counts
// a whole quasi-coupon period of its odd first period as one period whatever its days;
// ODDLPRICE's quasi-coupon periods are their actual days long on bases 1, 2 and 3.
#ifndef CORVATEL_ENGINE_RULES_BONDS_H_
#define CORVATEL_ENGINE_RULES_BONDS_H_

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

NumberOrError Price(double settlement, double maturity, double rate, double yld, double redemption,
                    double frequency, double basis = 0, DateSystem system = DateSystem::k1900);
// The yield at which Price gives `price`: in closed form with one coupon left, otherwise by
// Newton's method within a bracket, to the double's precision; #NUM! where none does. A price
// above the coupons' and redemption's sum has a negative yield, which the caller may refuse.
NumberOrError Yield(double settlement, double maturity, double rate, double price,
                    double redemption, double frequency, double basis = 0,
                    DateSystem system = DateSystem::k1900);

// Macaulay's duration in years of a bond of par 100 redeemed at par, and the modified
// duration, Macaulay's divided by 1 + yld / frequency.
NumberOrError Duration(double settlement, double maturity, double coupon, double yld,
                       double frequency, double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError MDuration(double settlement, double maturity, double coupon, double yld,
                        double frequency, double basis = 0, DateSystem system = DateSystem::k1900);

// REQUIRES of the dates (else #NUM!): maturity > first_coupon > settlement > issue.
NumberOrError OddFPrice(double settlement, double maturity, double issue, double first_coupon,
                        double rate, double yld, double redemption, double frequency,
                        double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError OddFYield(double settlement, double maturity, double issue, double first_coupon,
                        double rate, double price, double redemption, double frequency,
                        double basis = 0, DateSystem system = DateSystem::k1900);
// Whether OddFPrice's arithmetic for these (valid) dates is known from Excel's page and saved
// results: not for a first coupon off the maturity's schedule, nor for an odd first period
// longer than one coupon period, on basis 2 or 3, settled after a whole quasi-coupon period of
// it, whose days no saved result shows counted.
bool OddFPriceIsKnown(double settlement, double maturity, double issue, double first_coupon,
                      double frequency, double basis, DateSystem system = DateSystem::k1900);

// REQUIRES of the dates (else #NUM!): maturity > settlement > last_interest.
NumberOrError OddLPrice(double settlement, double maturity, double last_interest, double rate,
                        double yld, double redemption, double frequency, double basis = 0,
                        DateSystem system = DateSystem::k1900);
NumberOrError OddLYield(double settlement, double maturity, double last_interest, double rate,
                        double price, double redemption, double frequency, double basis = 0,
                        DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_BONDS_H_
