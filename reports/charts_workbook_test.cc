#include "reports/charts_workbook.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "io/xlsx_reader.h"
#include "tests/support/crafted_zip.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class ChartsWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-charts-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

ChartPlan Columns(std::vector<int> values, const std::string& title) {
  ChartPlan chart;
  chart.title = title;
  chart.x_axis = "Month";
  chart.y_axis = "Bill, $";
  chart.value_columns = std::move(values);
  return chart;
}

TEST_F(ChartsWorkbookTest, EachSeriesPointsAtTheCellsHoldingItsValues) {
  ChartSheet bills{"Monthly bills", {"Month", "Pre ($)", "Post ($)", "Nothing ($)"}};
  bills.rows = {{1, 10.5, 4.0, std::nullopt}, {2, 11.0, 3.5, std::nullopt}, {3, 12.0, 2.0, std::nullopt}};
  bills.charts = {Columns({1, 2}, "Monthly bill"), Columns({3}, "An empty chart")};
  ChartSheet empty{"Empty", {"Month", "Storage"}};
  empty.rows = {{1, std::nullopt}};
  empty.charts = {Columns({1}, "Storage")};
  fs::path file = folder_ / "charts.xlsx";
  EXPECT_EQ(WriteChartsWorkbook(file, {bills, empty}), 1);

  XlsxWorkbook book(file);
  EXPECT_THAT(book.SheetNames(), ElementsAre("Monthly bills"));  // the sheet without a value goes
  std::vector<std::vector<double>> values;
  book.ReadSheet("Monthly bills", [&](int row, const std::vector<XlsxCell>& cells) {
    if (row == 1) {
      EXPECT_EQ(cells[1].text, "Pre ($)");
      return;
    }
    values.push_back({cells[0].number, cells[1].number, cells[2].number});
  });
  EXPECT_EQ(values, (std::vector<std::vector<double>>{{1, 10.5, 4}, {2, 11, 3.5}, {3, 12, 2}}));

  auto parts = testing::ReadZipParts(file);
  ASSERT_TRUE(parts.count("xl/charts/chart1.xml"));
  EXPECT_FALSE(parts.count("xl/charts/chart2.xml"));  // the chart without a value is left out
  const std::string& chart = parts["xl/charts/chart1.xml"];
  EXPECT_THAT(chart, HasSubstr("<c:barChart>"));
  EXPECT_THAT(chart, HasSubstr("<c:f>'Monthly bills'!$A$2:$A$4</c:f>"));  // the months
  EXPECT_THAT(chart, HasSubstr("<c:f>'Monthly bills'!$B$2:$B$4</c:f>"));  // Pre
  EXPECT_THAT(chart, HasSubstr("<c:f>'Monthly bills'!$C$2:$C$4</c:f>"));  // Post
  EXPECT_THAT(chart, HasSubstr("<c:f>'Monthly bills'!$B$1</c:f>"));       // named by its header
  EXPECT_THAT(chart, Not(HasSubstr("$D$2")));
  for (const char* text : {"Monthly bill", "Month", "Bill, $"}) EXPECT_THAT(chart, HasSubstr(text));
}

TEST_F(ChartsWorkbookTest, NoValueAtAllWritesNoFile) {
  ChartSheet failed{"Monthly bills", {"Month", "Pre ($)"}};
  failed.rows = {{1, std::nullopt}};
  failed.charts = {Columns({1}, "Monthly bill")};
  fs::path file = folder_ / "charts.xlsx";
  EXPECT_EQ(WriteChartsWorkbook(file, {failed}), 0);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace corvatel
