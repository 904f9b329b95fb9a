#include "engine/rules/week_number.h"

#include <cmath>

namespace corvatel::engine {

namespace {

// The day of the week of 31 December of the year before `year`, in the Gregorian calendar's
// count (0 Sunday .. 6 Saturday).
long DayOfWeekBefore(long year) {
  const long y = year - 1;
  return (y + y / 4 - y / 100 + y / 400) % 7;
}

// Whether an ISO year has 53 weeks: it begins on a Thursday, or it is a leap year that begins
// on a Wednesday; 31 December of the year is then a Thursday or that of the year before a
// Wednesday.
bool HasWeek53(long year) {
  return (DayOfWeekBefore(year + 1) == 4) || (DayOfWeekBefore(year) == 3);
}

}  // namespace

bool WeekNumberKnown(double serial, DateSystem system) {
  return system == DateSystem::k1904 || std::floor(serial) > 366;
}

// https://support.microsoft.com/en-us/excel/isoweeknum-function
NumberOrError IsoWeekNum(double serial, DateSystem system) {
  const std::optional<CivilDate> date = DateOfSerial(serial, system);
  if (!date) return Error::kNum;
  const double day = std::floor(serial);
  const double day_of_year = day - *SerialOfDate(date->year, 1, 1, system) + 1;
  const double monday_based = Weekday(day, 2, system).number();  // Monday 1 .. Sunday 7
  const long week = static_cast<long>((day_of_year - monday_based + 10) / 7);
  if (week < 1) return HasWeek53(date->year - 1) ? 53 : 52;
  if (week == 53 && !HasWeek53(date->year)) return 1;
  return static_cast<double>(week);
}

// https://support.microsoft.com/en-us/excel/weeknum-function
NumberOrError WeekNum(double serial, long return_type, DateSystem system) {
  int first_day;  // the day the week begins on, 0 Sunday .. 6 Saturday
  if (return_type == 1 || return_type == 17)
    first_day = 0;
  else if (return_type == 2 || return_type == 11)
    first_day = 1;
  else if (return_type >= 12 && return_type <= 16)
    first_day = static_cast<int>(return_type) - 10;
  else if (return_type == 21)
    return IsoWeekNum(serial, system);
  else
    return Error::kNum;
  const std::optional<CivilDate> date = DateOfSerial(serial, system);
  if (!date) return Error::kNum;
  const double january_first = *SerialOfDate(date->year, 1, 1, system);
  const int january_first_day = static_cast<int>(Weekday(january_first, 1, system).number()) - 1;
  const int days_before = (january_first_day - first_day + 7) % 7;
  return std::floor((std::floor(serial) - january_first + days_before) / 7) + 1;
}

}  // namespace corvatel::engine
