// DATEDIF: the years, months or days between two dates, in the units Excel kept from
// Lotus 1-2-3, "MD"'s borrowing from the month before the end's included.
#ifndef CORVATEL_ENGINE_RULES_DATE_DIFFERENCE_H_
#define CORVATEL_ENGINE_RULES_DATE_DIFFERENCE_H_

#include <optional>
#include <string_view>

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// DATEDIF(start, end, unit), the dates truncated to their day and the unit read without regard
// to case:
//   "Y"   complete years;  "M" complete months;  "D" days;
//   "YM"  complete months beyond the complete years;
//   "MD"  the end's day less the start's, or, when the end's day is the smaller, the days from
//         the start's day in the month before the end's month to the end (negative where that
//         month is shorter than the start's day: 31 January to 1 March 2015 is -2);
//   "YD"  the days from the start to the end's day and month in the start's year, or in the
//         next year when that comes before the start.
// #NUM! for a date outside the calendar, a start after the end or another unit. nullopt where
// Excel's result is not known: "YD" where counting back from the end in the end's year gives
// another number (a 29 February between them in one of the two years only), or where a day and
// month moved to another year do not exist there (29 February); a unit other than "D" from
// serial 0 of the 1900 system, "January 0, 1900".
std::optional<NumberOrError> DateDif(double start, double end, std::string_view unit,
                                     DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DATE_DIFFERENCE_H_
