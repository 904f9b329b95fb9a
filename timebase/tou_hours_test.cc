#include "timebase/tou_hours.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace corvatel {
namespace {

using host::Block;
using ::testing::HasSubstr;

std::vector<cells::Value> Header() {
  std::vector<cells::Value> header = {"RateName", "Season", "WeekEndHoliday"};
  for (int hour = 0; hour < 24; ++hour)
    header.push_back(std::string(1, "HTX"[hour % 3]) + (hour < 10 ? "0" : "") + std::to_string(hour) + ":00");
  return header;
}

// A grid row whose hour h holds `period(h)`.
std::vector<cells::Value> Row(const std::string& rate, const std::string& season, const std::string& day,
                           const std::function<cells::Value(int)>& period) {
  std::vector<cells::Value> row = {rate, season, day};
  for (int hour = 0; hour < 24; ++hour) row.push_back(period(hour));
  return row;
}

Block Grid(std::vector<std::vector<cells::Value>> rows) {
  Block grid = {Header()};
  for (auto& row : rows) grid.push_back(std::move(row));
  while (grid.size() < 999) grid.emplace_back(27);
  return grid;
}

cells::Value OnFrom16To21(int hour) { return hour >= 16 && hour < 21 ? "On" : "Off"; }

std::string Error(const Block& grid) {
  try {
    BuildTOUHours(grid);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(TOUHoursTest, UnpivotsTheFilledRowsAndSortsThem) {
  Block grid = Grid({Row("B", "Winter", "Weekday", OnFrom16To21), {},
                     Row("A", "Summer", "Weekend", [](int hour) { return hour < 20 ? cells::Value("Off") : cells::Value(); }),
                     {}});
  TOUHours table = BuildTOUHours(grid);
  ASSERT_EQ(table.size(), 48u);
  EXPECT_EQ(table.RateName[0], "A");
  EXPECT_EQ(table.Hour_num[0], 0);
  EXPECT_EQ(table.RateName[24], "B");
  EXPECT_EQ(table.Hour_num[24 + 16], 16);
  EXPECT_EQ(table.Period[24 + 16], "On");
  int empty = 0;
  for (int i = 0; i < 24; ++i) empty += !table.Period[i].has_value();
  EXPECT_EQ(empty, 4);  // 20 filled and 4 empty hour cells give 24 rows, 4 without a period
  EXPECT_EQ(BuildTOUHours(Grid({})).size(), 0u);
}

TEST(TOUHoursTest, RefusesAGridThatCannotServe) {
  Block no_key = Grid({});
  no_key[0][1] = "season";
  EXPECT_THAT(Error(no_key), HasSubstr("no column headed \"Season\""));
  Block bad_hour = Grid({});
  bad_hour[0][10] = "Hour";
  EXPECT_THAT(Error(bad_hour), HasSubstr("Rates_Hours!N2 holds the text \"Hour\""));
  Block number_hour = Grid({});
  number_hour[0][3] = 7;
  EXPECT_THAT(Error(number_hour), HasSubstr("Rates_Hours!G2 holds the number 7"));
  Block twice = Grid({});
  twice[0][4] = "H00";
  EXPECT_THAT(Error(twice), HasSubstr("Rates_Hours!G2 and Rates_Hours!H2 both name the hour 0"));
  Block repeated = Grid({Row("A", "Summer", "Weekday", OnFrom16To21), {},
                         Row("A", "Summer", "Weekday", OnFrom16To21)});
  EXPECT_THAT(Error(repeated), HasSubstr("Rates_Hours rows 3 and 5 both give the periods of rate \"A\""));
}

TEST(TOUHrsTest, AttachesOneRatesPeriodsToTheCalendar) {
  Calendar calendar = BuildCalendar(2020);
  AssignSeasons(calendar, "PG&E");
  std::vector<std::vector<cells::Value>> rows;
  for (const char* season : {"Summer", "Winter", "MarchApril"})
    for (const char* day : {"Weekday", "Weekend", "Holiday"})
      rows.push_back(Row("E-TOU-C", season, day, [](int hour) { return cells::Value("P" + std::to_string(hour)); }));
  TOUHours table = BuildTOUHours(Grid(rows));
  std::vector<std::optional<std::string>> period = TOUHrs(calendar, table, "E-TOU-C");
  ASSERT_EQ(period.size(), 8760u);
  for (size_t k = 0; k < calendar.size(); ++k) {
    ASSERT_TRUE(period[k].has_value()) << k;
    ASSERT_EQ(*period[k], "P" + std::to_string(calendar.Hour_num[k])) << k;  // by local hour
  }
  int hour_two_on_spring_day = 0, hour_one_on_fall_day = 0;
  for (size_t k = 0; k < calendar.size(); ++k) {
    hour_two_on_spring_day += calendar.Date[k] == "03/08/2020" && period[k] == "P2";
    hour_one_on_fall_day += calendar.Date[k] == "11/01/2020" && period[k] == "P1";
  }
  EXPECT_EQ(hour_two_on_spring_day, 0);
  EXPECT_EQ(hour_one_on_fall_day, 2);
  for (const auto& p : TOUHrs(calendar, table, "E-TOU-C ")) EXPECT_FALSE(p.has_value());
  Calendar no_seasons = BuildCalendar(2020);
  EXPECT_THROW(TOUHrs(no_seasons, table, "E-TOU-C"), std::logic_error);
}

// The periods a plain lookup by season, day type and local hour gives, the first row of a key
// winning.
std::vector<std::optional<std::string>> LookedUp(const Calendar& calendar, const TOUHours& tou,
                                                 const std::string& rate) {
  std::map<std::tuple<std::string, std::string, int>, std::optional<std::string>> of;
  for (size_t i = 0; i < tou.size(); ++i)
    if (tou.RateName[i] == rate)
      of.emplace(std::make_tuple(tou.Season[i], tou.WeekEndHoliday[i], tou.Hour_num[i]), tou.Period[i]);
  std::vector<std::optional<std::string>> period(calendar.size());
  for (size_t k = 0; k < calendar.size(); ++k) {
    auto at = of.find(std::make_tuple(calendar.Season[k], calendar.WeekEndHoliday[k], calendar.Hour_num[k]));
    if (at != of.end()) period[k] = at->second;
  }
  return period;
}

TEST(TOUHrsTest, GivesTheLookupsPeriodsInEveryCase) {
  auto across_midnight = [](int hour) { return cells::Value(hour >= 22 || hour < 2 ? "On" : "Off"); };
  auto partly_empty = [](int hour) { return hour % 5 == 0 ? cells::Value() : cells::Value(hour); };
  Block grid = Grid({
      Row("NIGHT", "Summer", "Weekday", across_midnight),
      Row("NIGHT", "Winter", "Weekday", across_midnight),
      Row("NIGHT", "Summer", "Weekend", OnFrom16To21),  // no Winter weekend, no Holiday row
      Row("GAPS", "Winter", "Holiday", partly_empty),    // numbers and empty cells
      Row("GAPS", "MarchApril", "Weekday", OnFrom16To21),
      Row("EMPTY", "Summer", "Weekday", [](int) { return cells::Value(); }),
      Row("CASE", "summer", "Weekday", OnFrom16To21),    // a season the calendar never names
  });
  TOUHours table = BuildTOUHours(grid);
  struct Case {
    const char* utility;
    const char* rate;
    int periods;  // calendar hours with a period
  };
  const Case cases[] = {
      {"PG&E", "NIGHT", 7152},  // weekdays and summer weekends; holidays have no row
      {"SDG&E", "NIGHT", 6096},  // March and April weekdays are MarchApril, without a row
      {"SDG&E", "GAPS", 1151},   // 44 March-April weekdays × 24 + 5 winter holidays × 19
      {"PG&E", "GAPS", 95},      // the 5 winter holidays × 19 filled hours
      {"PG&E", "EMPTY", 0}, {"PG&E", "CASE", 0}, {"PG&E", "NONE", 0}, {"PG&E", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.utility) + " " + c.rate);
    Calendar calendar = BuildCalendar(2020);
    AssignSeasons(calendar, c.utility);
    std::vector<std::optional<std::string>> expected = LookedUp(calendar, table, c.rate);
    EXPECT_EQ(TOUHrs(calendar, table, c.rate), expected);
    TOUCalendarKeys keys = KeyTOUCalendar(calendar);
    std::vector<const std::optional<std::string>*> of_hour(3, nullptr);  // storage reused
    TOUHrs(keys, table, c.rate, of_hour);
    ASSERT_EQ(of_hour.size(), calendar.size());
    int with_period = 0;
    for (size_t k = 0; k < calendar.size(); ++k) {
      ASSERT_EQ(of_hour[k] == nullptr ? std::optional<std::string>() : *of_hour[k], expected[k]) << k;
      with_period += expected[k].has_value();
    }
    EXPECT_EQ(with_period, c.periods);
  }
}

TEST(TOUHrsTest, KeysTheCalendarsKindsOfDay) {
  Calendar calendar = BuildCalendar(2020);
  AssignSeasons(calendar, "SDG&E");
  TOUCalendarKeys keys = KeyTOUCalendar(calendar);
  EXPECT_EQ(keys.kinds.size(), 8u);  // three seasons' weekdays and weekends; no holiday in MarchApril
  ASSERT_EQ(keys.size(), calendar.size());
  for (size_t k = 0; k < calendar.size(); ++k) {
    const auto& kind = keys.kinds[keys.slot[k] / 24];
    ASSERT_EQ(kind.first, calendar.Season[k]) << k;
    ASSERT_EQ(kind.second, calendar.WeekEndHoliday[k]) << k;
    ASSERT_EQ(keys.slot[k] % 24, calendar.Hour_num[k]) << k;
  }
  EXPECT_THROW(KeyTOUCalendar(BuildCalendar(2020)), std::logic_error);
}

}  // namespace
}  // namespace corvatel
