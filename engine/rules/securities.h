// Excel's functions on securities that pay interest at maturity or are sold at a discount,
// and the interest a coupon security has accrued: ACCRINT, ACCRINTM, TBILLPRICE, TBILLYIELD,
// TBILLEQ, DISC, INTRATE, RECEIVED, PRICEDISC, YIELDDISC, PRICEMAT, YIELDMAT. Dates are
// serials truncated to whole days; `basis` is a day-count basis (engine/rules/day_count.h).
// Each gives #NUM! for a date outside the calendar, a basis outside 0..4, a settlement on or
// after the maturity, and the non-positive rates and prices its Microsoft page names.
#ifndef CORVATEL_ENGINE_RULES_SECURITIES_H_
#define CORVATEL_ENGINE_RULES_SECURITIES_H_

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// ACCRINT(issue, first_interest, settlement, rate, par, frequency, basis, calc_method): the
// interest accrued up to the settlement, quasi-coupon period by quasi-coupon period of the
// schedule that `first_interest` fixes; with calc_method false the whole quasi-coupon periods
// between the issue's and the one ending on the first interest date count nothing.
NumberOrError AccrInt(double issue, double first_interest, double settlement, double rate,
                      double par, double frequency, double basis = 0, bool calc_method = true,
                      DateSystem system = DateSystem::k1900);
// Whether AccrInt's result is known to be Excel's for these arguments (already checked as
// AccrInt checks them). Not known: an issue on or after the first interest date, which no
// saved result shows; on basis 0, a settlement's term both starting and ending on the last
// day of February, where YEARFRAC's 30/360 (counting both as the 30th) and DAYS360's
// (counting the end as it is) differ and no saved result tells which Excel uses here.
bool AccrIntIsKnown(double issue, double first_interest, double settlement, double frequency,
                    double basis, bool calc_method, DateSystem system = DateSystem::k1900);
NumberOrError AccrIntM(double issue, double settlement, double rate, double par = 1000,
                       double basis = 0, DateSystem system = DateSystem::k1900);

// The Treasury bill functions: maturity at most a year after the settlement.
NumberOrError TBillPrice(double settlement, double maturity, double discount,
                         DateSystem system = DateSystem::k1900);
NumberOrError TBillYield(double settlement, double maturity, double price,
                         DateSystem system = DateSystem::k1900);
NumberOrError TBillEq(double settlement, double maturity, double discount,
                      DateSystem system = DateSystem::k1900);

NumberOrError Disc(double settlement, double maturity, double price, double redemption,
                   double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError IntRate(double settlement, double maturity, double investment, double redemption,
                      double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError Received(double settlement, double maturity, double investment, double discount,
                       double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError PriceDisc(double settlement, double maturity, double discount, double redemption,
                        double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError YieldDisc(double settlement, double maturity, double price, double redemption,
                        double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError PriceMat(double settlement, double maturity, double issue, double rate, double yield,
                       double basis = 0, DateSystem system = DateSystem::k1900);
NumberOrError YieldMat(double settlement, double maturity, double issue, double rate, double price,
                       double basis = 0, DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_SECURITIES_H_
