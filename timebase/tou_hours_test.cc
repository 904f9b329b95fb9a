#include "timebase/tou_hours.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvatel
