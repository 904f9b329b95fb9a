// Working days: WORKDAY(.INTL) and NETWORKDAYS(.INTL) on whole-day serials, a week's weekend
// days and a list of holidays. A day's place in the week is Excel's (serial 1 of the 1900 system
// is a Sunday, as WEEKDAY has it). Both functions jump whole weeks, so that a count of years of
// working days costs no more than a few weeks.
#ifndef CORVATEL_ENGINE_RULES_WORKDAYS_H_
#define CORVATEL_ENGINE_RULES_WORKDAYS_H_

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The weekend days of a week: bit d set for a day that is no working day, d = 0 for Monday
// through 6 for Sunday, as the weekend strings of WORKDAY.INTL list them.
using WeekendDays = unsigned;
inline constexpr WeekendDays kSaturdayAndSunday = 0b1100000;
inline constexpr WeekendDays kEveryDay = 0b1111111;

// The weekend of a weekend number: 1..7 two days (1 Saturday and Sunday, 2 Sunday and Monday,
// ... 7 Friday and Saturday), 11..17 one day (11 Sunday, 12 Monday, ... 17 Saturday); nullopt
// for any other number, where the functions give #NUM!.
std::optional<WeekendDays> WeekendOfNumber(long number);
// The weekend of a weekend string: seven characters 0 (a working day) or 1, from Monday;
// nullopt for any other text, where the functions give #VALUE!. "1111111" is kEveryDay.
std::optional<WeekendDays> WeekendOfText(std::string_view text);

// A date (a start, an end or a holiday) as the functions read one: the serial truncated to its
// day; #NUM! outside the calendar.
NumberOrError WorkdaysDate(double serial, DateSystem system = DateSystem::k1900);

// WORKDAY.INTL(start, days, weekend, holidays): the day `days` working days (truncated) after
// the start, or before it when negative; the start itself for 0. Days that are weekend days or
// among `holidays` (whole-day serials, in any order, repeats allowed) are not working days.
// #NUM! for a start or a result outside the calendar. REQUIRES: weekend != kEveryDay.
NumberOrError Workday(double start, double days, WeekendDays weekend,
                      std::span<const double> holidays, DateSystem system = DateSystem::k1900);

// NETWORKDAYS.INTL(start, end, weekend, holidays): the working days from the start to the end,
// both counted; negative when the end comes first. Dates truncated to their day; #NUM! for one
// outside the calendar.
NumberOrError NetWorkdays(double start, double end, WeekendDays weekend,
                          std::span<const double> holidays, DateSystem system = DateSystem::k1900);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_WORKDAYS_H_
