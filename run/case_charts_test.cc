// The charts of a single case: each table column in the format of what it holds, money to the
// cent where a month's bill is, to the dollar over the life, energy to the kWh.
#include "run/case_charts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvatel {
namespace {

TEST(CaseChartsTest, EachColumnHasTheFormatOfWhatItHolds) {
  std::vector<ChartSheet> sheets = SingleCaseCharts({}, {}, {}, 20);
  std::map<std::string, std::vector<std::string>> expected = {
      {"Monthly bills", {"", kCentsFormat, kCentsFormat, kCentsFormat, kCentsFormat}},
      {"Cost of service", {"", kCentsFormat, kCentsFormat}},
      {"Over the life", {"", kDollarsFormat, kDollarsFormat, kKwhFormat}},
      {"Average day",
       {"", "", kKwhInTheHourFormat, kKwhInTheHourFormat, kKwhInTheHourFormat, kKwhInTheHourFormat}},
  };
  ASSERT_EQ(sheets.size(), expected.size());
  for (const ChartSheet& sheet : sheets) {
    ASSERT_TRUE(expected.count(sheet.name)) << sheet.name;
    EXPECT_EQ(sheet.formats, expected[sheet.name]) << sheet.name;
    EXPECT_EQ(sheet.formats.size(), sheet.header.size()) << sheet.name;
  }
}

}  // namespace
}  // namespace corvatel
