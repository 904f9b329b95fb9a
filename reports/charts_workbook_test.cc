#include "reports/charts_workbook.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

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

// Each cell's number format and text or number, as openpyxl (a reader independent of the
// writer) reads them: sheet -> A1 -> {format, value}. See xlsx_dump.py.
std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> Formats(
    const fs::path& file) {
  std::string command = "/usr/bin/python3 " XLSX_DUMP " '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error(command + " failed");
  std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> cells;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() >= 6 && f[0] == "cell") cells[f[1]][f[2]] = {f[5], f[4]};
  }
  return cells;
}

// A number read back as the number written; a text as itself.
bool SameValue(const std::string& read, const std::string& written) {
  try {
    return std::stod(read) == std::stod(written);
  } catch (const std::invalid_argument&) {
    return read == written;
  }
}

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

TEST_F(ChartsWorkbookTest, EachColumnIsShownInItsFormatAndTextsAsTexts) {
#ifdef _WIN32
  GTEST_SKIP() << "reads the workbook back with Python's openpyxl, which Windows lacks";
#endif
  ChartSheet life{"Over the life", {"Year", "Run", "Bills ($)", "Savings ($)", "Energy (kWh)",
                                    "Ratio", "Share", "Price ($/kWh)"}};
  life.rows = {{1, std::nullopt, 1234.5678, 98765.4321, 37230.123, 1.23456, 0.1234, 0.054321}};
  life.texts = {{"", "RunID 6 \u00b7 SMB_01"}};
  life.formats = {"", "", kCentsFormat, kDollarsFormat, kKwhFormat, kRatioFormat, kPercentFormat,
                  kPricePerKwhFormat};
  life.charts = {Columns({2}, "Bills")};
  fs::path file = folder_ / "charts.xlsx";
  ASSERT_EQ(WriteChartsWorkbook(file, {life}), 1);

  auto cells = Formats(file)["Over the life"];
  const struct {
    const char* cell;
    const char* format;
    const char* value;
  } kCases[] = {
      {"A2", "General", "1"},
      {"B2", "General", "RunID 6 \u00b7 SMB_01"},
      {"C2", "$#,##0.00", "1234.5678"},  // the value kept whole, shown to the cent
      {"D2", "$#,##0", "98765.4321"},
      {"E2", "#,##0", "37230.123"},
      {"F2", "0.00", "1.23456"},
      {"G2", "0.0%", "0.1234"},
      {"H2", "$#,##0.000", "0.054321"},
  };
  for (const auto& expected : kCases) {
    EXPECT_EQ(cells[expected.cell].first, expected.format) << expected.cell;
    EXPECT_PRED2(SameValue, cells[expected.cell].second, expected.value) << expected.cell;
  }
  // Printed, the header row heads every page.
  auto parts = testing::ReadZipParts(file);
  EXPECT_THAT(parts["xl/workbook.xml"], HasSubstr("_xlnm.Print_Titles"));
  EXPECT_THAT(parts["xl/workbook.xml"], HasSubstr("'Over the life'!$1:$1"));
}

TEST_F(ChartsWorkbookTest, ReferenceLinesAreDashedSeriesOfTheirLevel) {
#ifdef _WIN32
  GTEST_SKIP() << "reads the workbook back with Python's openpyxl, which Windows lacks";
#endif
  ChartSheet runs{"Solar PV", {"Run", "RunID", "PCT", "RIM", "Break-even"}};
  runs.rows = {{std::nullopt, 10, 0.4, 0.2, 1}, {std::nullopt, 1, 2.0, 0.1, 1}};
  runs.texts = {{"RunID 10"}, {"RunID 1"}};
  runs.formats = {"", "", kRatioFormat, kRatioFormat, kRatioFormat};
  ChartPlan line;
  line.kind = ChartPlan::Kind::kLine;
  line.title = "Ratios";
  line.category_column = 0;
  line.value_columns = {2, 3};
  line.reference_lines = {{"Break-even (1.0)", 1.0, 4}};
  ChartPlan scatter;
  scatter.kind = ChartPlan::Kind::kScatter;
  scatter.title = "PCT against RIM";
  scatter.category_column = 3;
  scatter.value_columns = {2};
  scatter.label_column = 1;
  scatter.reference_lines = {{"PCT = 1.0", 1.0}, {"RIM = 1.0", 1.0, -1, true}};
  runs.charts = {line, scatter};
  fs::path file = folder_ / "charts.xlsx";
  ASSERT_EQ(WriteChartsWorkbook(file, {runs}), 2);

  auto parts = testing::ReadZipParts(file);
  const std::string& ratios = parts["xl/charts/chart1.xml"];
  EXPECT_THAT(ratios, HasSubstr("<c:f>'Solar PV'!$A$2:$A$3</c:f>"));  // the runs' labels
  EXPECT_THAT(ratios, HasSubstr("<c:tx><c:v>Break-even (1.0)</c:v></c:tx>"));
  EXPECT_THAT(ratios, HasSubstr("<c:f>'Solar PV'!$E$2:$E$3</c:f>"));
  EXPECT_THAT(ratios, HasSubstr("<a:prstDash val=\"dash\"/>"));
  EXPECT_THAT(ratios, HasSubstr("<c:symbol val=\"none\"/>"));
  // The value axis in the format of the ratios it measures.
  EXPECT_THAT(ratios, HasSubstr("<c:numFmt formatCode=\"0.00\" sourceLinked=\"0\"/>"));

  // The scatter's points labelled by RunID, its lines from their ends below the table, each
  // across the points' span of the other ratio, and through the level.
  const std::string& pairs = parts["xl/charts/chart2.xml"];
  for (const char* text : {"<a:t>10</a:t>", "<a:t>1</a:t>", "<c:v>PCT = 1.0</c:v>",
                           "<c:v>RIM = 1.0</c:v>", "<c:f>'Solar PV'!$A$7:$A$8</c:f>",
                           "<c:f>'Solar PV'!$B$7:$B$8</c:f>", "<c:f>'Solar PV'!$A$12:$A$13</c:f>",
                           "<c:f>'Solar PV'!$B$12:$B$13</c:f>"})
    EXPECT_THAT(pairs, HasSubstr(text));
  auto cells = Formats(file)["Solar PV"];
  const struct {
    const char* cell;
    const char* value;
  } kEnds[] = {
      {"A5", "PCT = 1.0"}, {"A7", "0.1"}, {"B7", "1"}, {"A8", "1"}, {"B8", "1"},
      {"A10", "RIM = 1.0"}, {"A12", "1"}, {"B12", "0.4"}, {"A13", "1"}, {"B13", "2"},
  };
  for (const auto& end : kEnds) EXPECT_PRED2(SameValue, cells[end.cell].second, end.value) << end.cell;
  EXPECT_EQ(cells["B7"].first, "0.00");  // in the format of the ratio it stands for
}

}  // namespace
}  // namespace corvatel
