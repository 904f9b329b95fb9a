#include "engine/rules/workdays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/rules/week_number.h"

namespace corvatel::engine {
namespace {

// Day by day, as a person counts on a calendar: whether a day is a working day, with
// WEEKDAY's day of the week (2: Monday 1 .. Sunday 7).
bool WorkingByHand(double day, WeekendDays weekend, const std::vector<double>& holidays,
                   DateSystem system) {
  const int monday_based = static_cast<int>(Weekday(day, 2, system).number()) - 1;
  return !(weekend >> monday_based & 1) &&
         std::find(holidays.begin(), holidays.end(), day) == holidays.end();
}

double WorkdayByHand(double start, int days, WeekendDays weekend,
                     const std::vector<double>& holidays, DateSystem system) {
  const int step = days > 0 ? 1 : -1;
  double day = start;
  for (int left = std::abs(days); left > 0;) {
    day += step;
    if (WorkingByHand(day, weekend, holidays, system)) --left;
  }
  return day;
}

double NetWorkdaysByHand(double start, double end, WeekendDays weekend,
                         const std::vector<double>& holidays, DateSystem system) {
  const double first = std::min(start, end), last = std::max(start, end);
  double count = 0;
  for (double day = first; day <= last; ++day)
    count += WorkingByHand(day, weekend, holidays, system);
  return start <= end ? count : -count;
}

// The whole-week jumps give what counting day by day gives, for weekends of one, two and five
// days, holidays on working days, on weekends and repeated, in both date systems.
TEST(WorkdaysTest, JumpsAgreeWithCountingDayByDay) {
  const WeekendDays weekends[] = {kSaturdayAndSunday, *WeekendOfNumber(2), *WeekendOfNumber(16),
                                  *WeekendOfText("0110111"), 0};
  const std::vector<double> holidays = {45000, 45001, 45001, 45006, 45013, 45020, 45021, 45100};
  for (DateSystem system : {DateSystem::k1900, DateSystem::k1904}) {
    for (WeekendDays weekend : weekends) {
      for (double start = 44990; start < 45004; ++start) {
        for (int days = -40; days <= 120; days += 3) {
          SCOPED_TRACE(testing::Message()
                       << "weekend " << weekend << " start " << start << " days " << days);
          EXPECT_EQ(Workday(start, days, weekend, holidays, system),
                    NumberOrError(
                        days == 0 ? start : WorkdayByHand(start, days, weekend, holidays, system)));
          EXPECT_EQ(
              NetWorkdays(start, start + days, weekend, holidays, system),
              NumberOrError(NetWorkdaysByHand(start, start + days, weekend, holidays, system)));
        }
      }
    }
  }
}

TEST(WorkdaysTest, WeekendsAndTheCalendarsEnds) {
  EXPECT_EQ(WeekendOfNumber(1), kSaturdayAndSunday);
  EXPECT_EQ(WeekendOfNumber(7), WeekendOfText("0000110"));   // Friday and Saturday
  EXPECT_EQ(WeekendOfNumber(11), WeekendOfText("0000001"));  // Sunday only
  EXPECT_EQ(WeekendOfNumber(17), WeekendOfText("0000010"));  // Saturday only
  for (long bad : {0L, 8L, 10L, 18L, -1L}) EXPECT_EQ(WeekendOfNumber(bad), std::nullopt) << bad;
  for (const char* bad : {"000001", "00000111", "0000021", "000 011", ""})
    EXPECT_EQ(WeekendOfText(bad), std::nullopt) << bad;
  EXPECT_EQ(WeekendOfText("1111111"), kEveryDay);

  const std::vector<double> none;
  // 31 December 9999 is a Friday: one working day on is past the calendar.
  EXPECT_EQ(Workday(2958465, 1, kSaturdayAndSunday, none), NumberOrError(Error::kNum));
  EXPECT_EQ(Workday(2958464, 1, kSaturdayAndSunday, none), NumberOrError(2958465));
  EXPECT_EQ(Workday(5, -10, kSaturdayAndSunday, none), NumberOrError(Error::kNum));
  EXPECT_EQ(Workday(-1, 1, kSaturdayAndSunday, none), NumberOrError(Error::kNum));
  EXPECT_EQ(Workday(40000, 1e12, kSaturdayAndSunday, none), NumberOrError(Error::kNum));
  EXPECT_EQ(Workday(40000.9, 1.9, kSaturdayAndSunday, none), NumberOrError(40001));  // a Thursday
  EXPECT_EQ(NetWorkdays(40000, 2958466, kSaturdayAndSunday, none), NumberOrError(Error::kNum));
  EXPECT_EQ(NetWorkdays(40000, 40006, kEveryDay, none), NumberOrError(0));
  EXPECT_EQ(WorkdaysDate(40000.75), NumberOrError(40000));
  EXPECT_EQ(WorkdaysDate(-1), NumberOrError(Error::kNum));
}

// ISO weeks counted another way: the week's Thursday names the year, and the week is the
// number of Thursdays of that year up to it.
TEST(WeekNumberTest, IsoWeeksAgreeWithCountingThursdays) {
  for (DateSystem system : {DateSystem::k1900, DateSystem::k1904}) {
    const double first = *SerialOfDate(1999, 12, 20, system);
    const double last = *SerialOfDate(2032, 1, 10, system);
    for (double day = first; day <= last; ++day) {
      const double thursday = day - (Weekday(day, 2, system).number() - 1) + 3;
      const double year_start = *SerialOfDate(DateOfSerial(thursday, system)->year, 1, 1, system);
      const double expected = std::floor((thursday - year_start) / 7) + 1;
      ASSERT_EQ(IsoWeekNum(day, system), NumberOrError(expected)) << day;
      ASSERT_EQ(WeekNum(day, 21, system), NumberOrError(expected)) << day;
    }
  }
}

// A week beginning on a given day: the count of those days from 1 January up to the date, and
// one more unless 1 January is that day.
TEST(WeekNumberTest, WeeksFromEachDayAgreeWithCountingWeekStarts) {
  const struct {
    long type;
    int first_day;  // WEEKDAY's 1 Sunday .. 7 Saturday
  } types[] = {{1, 1}, {2, 2}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}, {16, 7}, {17, 1}};
  for (const auto& t : types) {
    const double january_first = *SerialOfDate(2023, 1, 1);
    double week = 1;
    for (double day = january_first; day < january_first + 365; ++day) {
      if (day != january_first && Weekday(day, 1).number() == t.first_day) ++week;
      ASSERT_EQ(WeekNum(day, t.type), NumberOrError(week)) << t.type << " " << day;
    }
  }
  for (long bad : {0L, 3L, 10L, 18L, 20L, 22L})
    EXPECT_EQ(WeekNum(45000, bad), NumberOrError(Error::kNum));
  EXPECT_EQ(WeekNum(-1, 1), NumberOrError(Error::kNum));
  EXPECT_FALSE(WeekNumberKnown(366));
  EXPECT_TRUE(WeekNumberKnown(367));
}

}  // namespace
}  // namespace corvatel::engine
