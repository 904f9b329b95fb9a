#include "engine/rules/workdays.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace corvatel::engine {

namespace {

bool InCalendar(double serial, DateSystem system) {
  return serial >= 0 && serial < MaxSerial(system) + 1;
}

// The calendar's working days: the weekend and the holidays that fall on working days, sorted
// and without repeats.
class WorkingWeek {
 public:
  WorkingWeek(WeekendDays weekend, std::span<const double> holidays, DateSystem system)
      : weekend_(weekend), shift_(system == DateSystem::k1904 ? 1462 : 0) {
    for (double h : holidays) {
      const auto day = static_cast<std::int64_t>(h);
      if (IsWorking(day)) holidays_.push_back(day);
    }
    std::sort(holidays_.begin(), holidays_.end());
    holidays_.erase(std::unique(holidays_.begin(), holidays_.end()), holidays_.end());
  }

  int per_week() const { return 7 - std::popcount(weekend_); }

  // Not a weekend day (holidays aside). Serial 2 of the 1900 system is a Monday.
  bool IsWorking(std::int64_t day) const {
    const int monday_based = static_cast<int>(((day + shift_ + 5) % 7 + 7) % 7);
    return !(weekend_ >> monday_based & 1);
  }

  // The holidays from `first` to `last`, both counted.
  std::int64_t HolidaysIn(std::int64_t first, std::int64_t last) const {
    return std::upper_bound(holidays_.begin(), holidays_.end(), last) -
           std::lower_bound(holidays_.begin(), holidays_.end(), first);
  }

  // The day `count` > 0 weekend-free days after `from` (step +1) or before it (step -1).
  std::int64_t Advance(std::int64_t from, std::int64_t count, int step) const {
    const std::int64_t weeks = (count - 1) / per_week();
    from += step * 7 * weeks;
    count -= weeks * per_week();
    while (count > 0) {
      from += step;
      if (IsWorking(from)) --count;
    }
    return from;
  }

  // The weekend-free days from `first` to `last`, both counted. REQUIRES: first <= last.
  std::int64_t WorkingIn(std::int64_t first, std::int64_t last) const {
    const std::int64_t span = last - first + 1;
    std::int64_t count = span / 7 * per_week();
    for (std::int64_t day = first + span / 7 * 7; day <= last; ++day) count += IsWorking(day);
    return count;
  }

 private:
  WeekendDays weekend_;
  std::int64_t shift_;  // to the 1900 system's days of the week
  std::vector<std::int64_t> holidays_;
};

}  // namespace

std::optional<WeekendDays> WeekendOfNumber(long number) {
  if (number >= 1 && number <= 7)
    return WeekendDays{1u << (number + 4) % 7 | 1u << (number + 5) % 7};
  if (number >= 11 && number <= 17) return WeekendDays{1u << (number - 5) % 7};
  return std::nullopt;
}

std::optional<WeekendDays> WeekendOfText(std::string_view text) {
  if (text.size() != 7) return std::nullopt;
  WeekendDays days = 0;
  for (int d = 0; d < 7; ++d) {
    if (text[d] != '0' && text[d] != '1') return std::nullopt;
    if (text[d] == '1') days |= 1u << d;
  }
  return days;
}

NumberOrError WorkdaysDate(double serial, DateSystem system) {
  if (!InCalendar(serial, system)) return Error::kNum;
  return std::floor(serial);
}

// https://support.microsoft.com/en-us/excel/workday-intl-function
NumberOrError Workday(double start, double days, WeekendDays weekend,
                      std::span<const double> holidays, DateSystem system) {
  if (!InCalendar(start, system) || !std::isfinite(days)) return Error::kNum;
  const double whole_days = std::trunc(days);
  std::int64_t day = static_cast<std::int64_t>(std::floor(start));
  if (whole_days == 0) return static_cast<double>(day);
  // Beyond this many working days every result is past the calendar.
  if (std::fabs(whole_days) > MaxSerial(system) + 2) return Error::kNum;
  const WorkingWeek week(weekend, holidays, system);
  const int step = whole_days > 0 ? 1 : -1;
  std::int64_t count = static_cast<std::int64_t>(std::fabs(whole_days));
  // Each pass steps over the holidays the previous one met.
  while (count > 0) {
    const std::int64_t next = week.Advance(day, count, step);
    count = step > 0 ? week.HolidaysIn(day + 1, next) : week.HolidaysIn(next, day - 1);
    day = next;
  }
  if (!InCalendar(static_cast<double>(day), system)) return Error::kNum;
  return static_cast<double>(day);
}

// https://support.microsoft.com/en-us/excel/networkdays-intl-function
NumberOrError NetWorkdays(double start, double end, WeekendDays weekend,
                          std::span<const double> holidays, DateSystem system) {
  if (!InCalendar(start, system) || !InCalendar(end, system)) return Error::kNum;
  std::int64_t first = static_cast<std::int64_t>(std::floor(start));
  std::int64_t last = static_cast<std::int64_t>(std::floor(end));
  const int sign = first <= last ? 1 : -1;
  if (sign < 0) std::swap(first, last);
  const WorkingWeek week(weekend, holidays, system);
  return static_cast<double>(sign * (week.WorkingIn(first, last) - week.HolidaysIn(first, last)));
}

}  // namespace corvatel::engine
