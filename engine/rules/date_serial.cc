#include "engine/rules/date_serial.h"

#include <cmath>
#include <cstdint>

namespace corvatel::engine {

namespace {

// Days from 1 January 1970 of a date in the proleptic Gregorian calendar, for any month
// 1..12 and any day (a day beyond the month runs on into the next).
std::int64_t DaysFromCivil(std::int64_t year, int month, std::int64_t day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(year_of_era + era * 400 + (month <= 2)), month, day};
}

const std::int64_t k1900Base = DaysFromCivil(1899, 12, 31);
const std::int64_t k1904Base = DaysFromCivil(1904, 1, 1);

bool IsLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Excel's month lengths: February 1900 has 29 days in the 1900 system.
int DaysInMonth(std::int64_t year, int month, DateSystem system) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  if (year == 1900 && system == DateSystem::k1900) return 29;
  return IsLeap(year) ? 29 : 28;
}

// The serial of the first day of a month, on Excel's calendar, unchecked.
std::int64_t FirstOfMonthSerial(std::int64_t year, int month, DateSystem system) {
  if (system == DateSystem::k1904) return DaysFromCivil(year, month, 1) - k1904Base;
  const std::int64_t serial = DaysFromCivil(year, month, 1) - k1900Base;
  // Every month after February 1900 sits one day later for Excel's 29 February 1900.
  return (year > 1900 || (year == 1900 && month > 2)) ? serial + 1 : serial;
}

// Months counted from year 0, January, split back into a year and a month 1..12.
void SplitMonths(std::int64_t months, std::int64_t* year, int* month) {
  std::int64_t y = months / 12;
  std::int64_t m = months % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  *year = y;
  *month = static_cast<int>(m) + 1;
}

bool InRange(double serial, DateSystem system) {
  return serial >= 0 && serial < MaxSerial(system) + 1;
}

// The number of whole seconds in a serial's time of day, 0..86399.
NumberOrError SecondsOfDay(double serial) {
  if (!(serial >= 0) || serial >= MaxSerial(DateSystem::k1900) + 1) return Error::kNum;
  double seconds = std::round((serial - std::floor(serial)) * 86400.0);
  if (seconds >= 86400) seconds -= 86400;
  return seconds;
}

}  // namespace

double MaxSerial(DateSystem system) { return system == DateSystem::k1900 ? 2958465 : 2957003; }

// https://support.microsoft.com/en-us/excel/date-function
NumberOrError DateSerial(double year, double month, double day, DateSystem system) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day)) return Error::kNum;
  double y = std::trunc(year);
  if (y < 0 || y > 9999) return Error::kNum;
  if (y < 1900) y += 1900;
  const double m = std::trunc(month);
  const double d = std::trunc(day);
  // Beyond these the result is out of range whatever the other arguments are.
  if (std::fabs(m) > 1e6 || std::fabs(d) > 1e8) return Error::kNum;
  std::int64_t result_year;
  int result_month;
  SplitMonths(static_cast<std::int64_t>(y) * 12 + static_cast<std::int64_t>(m) - 1, &result_year,
              &result_month);
  // A month that carries the year past 9999 is #NUM! before the day is counted:
  // DATE(9999,13,-1) is #NUM!, though 30 December 9999 exists.
  if (result_year > 9999) return Error::kNum;
  const double serial = static_cast<double>(FirstOfMonthSerial(result_year, result_month, system) +
                                            static_cast<std::int64_t>(d) - 1);
  if (!InRange(serial, system)) return Error::kNum;
  return serial;
}

std::optional<CivilDate> DateOfSerial(double serial, DateSystem system) {
  if (!InRange(serial, system)) return std::nullopt;
  const auto day = static_cast<std::int64_t>(std::floor(serial));
  if (system == DateSystem::k1904) return CivilFromDays(day + k1904Base);
  if (day == 0) return CivilDate{1900, 1, 0};
  if (day == 60) return CivilDate{1900, 2, 29};
  return CivilFromDays(day < 60 ? day + k1900Base : day - 1 + k1900Base);
}

std::optional<double> SerialOfDate(int year, int month, int day, DateSystem system) {
  if (month < 1 || month > 12 || day < 1 || year < 0 || year > 9999 ||
      day > DaysInMonth(year, month, system))
    return std::nullopt;
  const double serial = static_cast<double>(FirstOfMonthSerial(year, month, system) + day - 1);
  if (system == DateSystem::k1900 && serial < 1) return std::nullopt;
  if (!InRange(serial, system)) return std::nullopt;
  return serial;
}

// https://support.microsoft.com/en-us/excel/weekday-function
NumberOrError Weekday(double serial, double return_type, DateSystem system) {
  if (!InRange(serial, system) || !std::isfinite(return_type)) return Error::kNum;
  auto day = static_cast<std::int64_t>(std::floor(serial));
  if (system == DateSystem::k1904) day += 1462;
  // Serial 1 of the 1900 system, 1 January 1900, is a Sunday on Excel's calendar.
  const int sunday_based = static_cast<int>((day + 6) % 7);  // Sunday 0 .. Saturday 6
  const double type = std::trunc(return_type);
  if (type == 1 || type == 17) return sunday_based + 1;
  if (type == 2 || type == 11) return (sunday_based + 6) % 7 + 1;
  if (type == 3) return (sunday_based + 6) % 7;
  if (type >= 12 && type <= 16) {
    const int first = static_cast<int>(type) - 10;  // Tuesday 2 .. Saturday 6, Sunday-based
    return (sunday_based - first + 7) % 7 + 1;
  }
  return Error::kNum;
}

namespace {

// The start's year and month moved by a number of months; false when out of any range.
bool ShiftMonths(double start, double months, DateSystem system, std::int64_t* year, int* month,
                 int* day) {
  if (!std::isfinite(months) || std::fabs(months) > 1e6) return false;
  const std::optional<CivilDate> date = DateOfSerial(start, system);
  if (!date) return false;
  SplitMonths(std::int64_t{date->year} * 12 + date->month - 1 +
                  static_cast<std::int64_t>(std::trunc(months)),
              year, month);
  *day = date->day;
  return *year >= 1900 && *year <= 9999;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/edate-function
NumberOrError EDate(double start, double months, DateSystem system) {
  std::int64_t year;
  int month, day;
  if (!ShiftMonths(start, months, system, &year, &month, &day)) return Error::kNum;
  const int last = DaysInMonth(year, month, system);
  const double serial =
      static_cast<double>(FirstOfMonthSerial(year, month, system) + (day < last ? day : last) - 1);
  if (!InRange(serial, system)) return Error::kNum;
  return serial;
}

// https://support.microsoft.com/en-us/excel/eomonth-function
NumberOrError EoMonth(double start, double months, DateSystem system) {
  std::int64_t year;
  int month, day;
  if (!ShiftMonths(start, months, system, &year, &month, &day)) return Error::kNum;
  const double serial = static_cast<double>(FirstOfMonthSerial(year, month, system) +
                                            DaysInMonth(year, month, system) - 1);
  if (!InRange(serial, system)) return Error::kNum;
  return serial;
}

// https://support.microsoft.com/en-us/excel/days-function
NumberOrError Days(double end, double start, DateSystem system) {
  if (!InRange(end, system) || !InRange(start, system)) return Error::kNum;
  return std::floor(end) - std::floor(start);
}

// https://support.microsoft.com/en-us/excel/hour-function
NumberOrError Hour(double serial) {
  const NumberOrError seconds = SecondsOfDay(serial);
  if (!seconds.ok()) return seconds;
  return std::floor(seconds.number() / 3600);
}

// https://support.microsoft.com/en-us/excel/minute-function
NumberOrError Minute(double serial) {
  const NumberOrError seconds = SecondsOfDay(serial);
  if (!seconds.ok()) return seconds;
  return std::floor(std::fmod(seconds.number(), 3600) / 60);
}

// https://support.microsoft.com/en-us/excel/second-function
NumberOrError Second(double serial) {
  const NumberOrError seconds = SecondsOfDay(serial);
  if (!seconds.ok()) return seconds;
  return std::fmod(seconds.number(), 60);
}

}  // namespace corvatel::engine
