// Week numbers: WEEKNUM (weeks that begin on a chosen day, week 1 the one holding 1 January) and
// ISOWEEKNUM (ISO 8601: weeks from Monday, week 1 the one holding the year's first Thursday).
#ifndef CORVATEL_ENGINE_RULES_WEEK_NUMBER_H_
#define CORVATEL_ENGINE_RULES_WEEK_NUMBER_H_

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// Whether the week numbers of a serial are Excel's to know: in the 1900 system the days of
// 1900 before its 29 February fall on other weekdays than the calendar's, and which of the two
// the week numbers of 1900 follow Microsoft does not say. REQUIRES: serial in the calendar.
bool WeekNumberKnown(double serial, DateSystem system = DateSystem::k1900);

// ISOWEEKNUM(serial): 1..53; #NUM! outside the calendar.
NumberOrError IsoWeekNum(double serial, DateSystem system = DateSystem::k1900);

// WEEKNUM(serial, return_type): the week beginning on Sunday (1, 17), Monday (2, 11), Tuesday
// (12) ... Saturday (16), or the ISO week (21). #NUM! for another return type or a serial
// outside the calendar.
NumberOrError WeekNum(double serial, long return_type, DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_WEEK_NUMBER_H_
