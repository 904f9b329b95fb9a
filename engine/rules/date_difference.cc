#include "engine/rules/date_difference.h"

#include <cmath>

namespace corvatel::engine {

namespace {

enum class Unit { kYears, kMonths, kDays, kMonthDays, kYearMonths, kYearDays };

std::optional<Unit> UnitOf(std::string_view text) {
  std::string upper;
  for (char c : text) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "Y") return Unit::kYears;
  if (upper == "M") return Unit::kMonths;
  if (upper == "D") return Unit::kDays;
  if (upper == "MD") return Unit::kMonthDays;
  if (upper == "YM") return Unit::kYearMonths;
  if (upper == "YD") return Unit::kYearDays;
  return std::nullopt;
}

bool Before(int month, int day, int other_month, int other_day) {
  return month < other_month || (month == other_month && day < other_day);
}

}  // namespace

// https://support.microsoft.com/en-us/office/datedif-function-25dba1a4-2812-480b-84dd-8b32a451b35c
std::optional<NumberOrError> DateDif(double start, double end, std::string_view unit,
                                     DateSystem system) {
  const std::optional<CivilDate> from = DateOfSerial(start, system);
  const std::optional<CivilDate> to = DateOfSerial(end, system);
  if (!from || !to) return Error::kNum;
  const double first = std::floor(start), last = std::floor(end);
  if (first > last) return Error::kNum;
  const std::optional<Unit> kind = UnitOf(unit);
  if (!kind) return Error::kNum;
  if (*kind == Unit::kDays) return NumberOrError(last - first);
  if (system == DateSystem::k1900 && first == 0) return std::nullopt;
  const int months =
      (to->year - from->year) * 12 + to->month - from->month - (to->day < from->day ? 1 : 0);
  switch (*kind) {
    case Unit::kYears:
      return NumberOrError(months / 12);
    case Unit::kMonths:
      return NumberOrError(months);
    case Unit::kYearMonths:
      return NumberOrError(months % 12);
    case Unit::kMonthDays: {
      if (to->day >= from->day) return NumberOrError(to->day - from->day);
      const int month = to->month == 1 ? 12 : to->month - 1;
      const int year = to->month == 1 ? to->year - 1 : to->year;
      const std::optional<double> month_before = SerialOfDate(year, month, 1, system);
      if (!month_before) return std::nullopt;
      const double days_in_month = *SerialOfDate(to->year, to->month, 1, system) - *month_before;
      return NumberOrError(days_in_month - from->day + to->day);
    }
    case Unit::kYearDays: {
      // Forward from the start in its year, and back from the end in its year: Excel's count
      // is known where the two agree.
      const int end_year =
          Before(to->month, to->day, from->month, from->day) ? from->year + 1 : from->year;
      const std::optional<double> forward = SerialOfDate(end_year, to->month, to->day, system);
      const int start_year =
          Before(to->month, to->day, from->month, from->day) ? to->year - 1 : to->year;
      const std::optional<double> back = SerialOfDate(start_year, from->month, from->day, system);
      if (!forward || !back || *forward - first != last - *back) return std::nullopt;
      return NumberOrError(last - *back);
    }
    case Unit::kDays:
      break;
  }
  return std::nullopt;
}

}  // namespace corvatel::engine
