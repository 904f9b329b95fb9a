// Excel's day-count bases and the coupon schedule of a bond, shared by YEARFRAC, DAYS360 and
// the securities functions. A basis is 0 (US 30/360), 1 (actual/actual), 2 (actual/360),
// 3 (actual/365) or 4 (European 30/360); dates are serials, truncated to whole days.
//
// A bond's coupon dates step back from its maturity by 12/frequency months; when the
// maturity is the last day of its month every coupon date is the last day of its month.
#ifndef CORVATEL_ENGINE_RULES_DAY_COUNT_H_
#define CORVATEL_ENGINE_RULES_DAY_COUNT_H_

#include <optional>

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The basis truncated; nullopt outside 0..4, where the functions give #NUM!.
std::optional<int> DayCountBasis(double basis);

// DAYS360(start, end, method): days between two dates on a 360-day year, the US (NASD) way
// or, with `european`, the European way. #NUM! for a date outside the calendar.
NumberOrError Days360(double start, double end, bool european = false,
                      DateSystem system = DateSystem::k1900);

// YEARFRAC(start, end, basis): the fraction of a year between two dates, in either order.
// #NUM! for a basis outside 0..4 or a date outside the calendar.
NumberOrError YearFrac(double start, double end, double basis = 0,
                       DateSystem system = DateSystem::k1900);

// The coupon functions' common arguments checked: dates truncated and in the calendar,
// settlement before maturity, frequency 1, 2 or 4 (truncated), basis 0..4.
// COUPPCD and COUPNCD: the coupon date on or before, and the one after, the settlement.
NumberOrError CoupPcd(double settlement, double maturity, double frequency, double basis = 0,
                      DateSystem system = DateSystem::k1900);
NumberOrError CoupNcd(double settlement, double maturity, double frequency, double basis = 0,
                      DateSystem system = DateSystem::k1900);
// COUPNUM: the coupons payable between settlement and maturity.
NumberOrError CoupNum(double settlement, double maturity, double frequency, double basis = 0,
                      DateSystem system = DateSystem::k1900);
// COUPDAYS: the days in the coupon period of the settlement; COUPDAYBS: from its start to
// the settlement; COUPDAYSNC: from the settlement to the next coupon date.
NumberOrError CoupDays(double settlement, double maturity, double frequency, double basis = 0,
                       DateSystem system = DateSystem::k1900);
NumberOrError CoupDayBs(double settlement, double maturity, double frequency, double basis = 0,
                        DateSystem system = DateSystem::k1900);
NumberOrError CoupDaysNc(double settlement, double maturity, double frequency, double basis = 0,
                         DateSystem system = DateSystem::k1900);

// For the securities functions: the days from `start` to `end` counted on `basis` (YEARFRAC's
// 30/360 rules for bases 0 and 4, actual days otherwise).
// REQUIRES: both dates valid serials, basis 0..4.
double BasisDays(double start, double end, int basis, DateSystem system = DateSystem::k1900);
// The coupon date `periods` coupons after (or, negative, before) `anchor`, whose day of the
// month (or its being the month's last day) every coupon date keeps. nullopt outside the
// calendar.
std::optional<double> CouponDate(double anchor, int periods, int frequency,
                                 DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DAY_COUNT_H_
