// The time-of-use period table `TOUHours`, built at start-up from the Rates_Hours grid (rate,
// season and day type, then the period of each hour of the day), and its attachment to the
// hourly calendar for one rate (`TOUHrs`). Periods follow the calendar's local clock.
#ifndef CORVATEL_TIMEBASE_TOU_HOURS_H_
#define CORVATEL_TIMEBASE_TOU_HOURS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/cell_value.h"
#include "timebase/calendar.h"

namespace corvatel {

// One row per rate, season, day type and hour, sorted by rate, season, hour and day type.
struct TOUHours {
  std::vector<std::string> RateName;
  std::vector<std::string> Season;
  std::vector<std::string> WeekEndHoliday;
  std::vector<int> Hour_num;
  std::vector<std::optional<std::string>> Period;  // empty where the grid's cell is empty

  size_t size() const { return RateName.size(); }
};

// Builds the table from the grid Rates_Hours!D2:AD1000 (its first row the headers). Rows
// whose cells are all empty are left out wherever they stand. Throws InputError-like
// std::runtime_error naming the cell for a missing key header ("RateName", "Season",
// "WeekEndHoliday"), an hour header that is not a text whose second and third characters are
// an hour 00 to 23, two headers naming one hour, and two rows for one rate, season and day
// type (naming both sheet rows).
TOUHours BuildTOUHours(const host::Block& grid);

// The period of every calendar hour under `Rate` (exact name): the period of the row of the
// hour's season, day type and local hour, or empty when the rate names none. The result has
// one entry per calendar row, in order. REQUIRES: the calendar carries its seasons (checked).
std::vector<std::optional<std::string>> TOUHrs(const Calendar& df, const TOUHours& tou,
                                               const std::string& Rate);

// The calendar's hours keyed for attaching periods: each row's season and day type as one small
// integer, with its local hour. Made once for a calendar (it holds no reference to it), so that
// the periods of year after year are attached without comparing a text hour by hour.
struct TOUCalendarKeys {
  std::vector<std::pair<std::string, std::string>> kinds;  // (season, day type), first seen first
  std::vector<int> slot;  // per calendar row: kind × 24 + local hour; -1 for an hour not 0 to 23

  size_t size() const { return slot.size(); }
};

// REQUIRES: the calendar carries its seasons (checked, as for TOUHrs).
TOUCalendarKeys KeyTOUCalendar(const Calendar& df);

// TOUHrs from the calendar's keys, as pointers into `tou.Period` (nullptr where the rate names
// no period), written into `period`, one per calendar row; the vector's storage is reused. The
// pointers stay valid while `tou` is unchanged.
void TOUHrs(const TOUCalendarKeys& keys, const TOUHours& tou, const std::string& Rate,
            std::vector<const std::optional<std::string>*>& period);

}  // namespace corvatel

#endif  // CORVATEL_TIMEBASE_TOU_HOURS_H_
