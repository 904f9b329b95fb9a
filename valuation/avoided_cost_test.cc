#include "valuation/avoided_cost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/fake_workbook.h"
#include "io/csv_reader.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Column = std::vector<std::optional<double>>;

std::vector<std::string> Years(int first, int last) {
  std::vector<std::string> years;
  for (int y = first; first <= last ? y <= last : y >= last; y += first <= last ? 1 : -1)
    years.push_back(std::to_string(y));
  return years;
}

// The price text the generated files hold for a year column at an hour, and its $/kWh.
std::string PriceText(int year, size_t hour) {
  return "$" + std::to_string(year - 2000 + hour % 24) + ".5";
}
double Price(int year, size_t hour) { return (year - 2000 + hour % 24 + 0.5) / 1000; }

class AvoidedCostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-ac-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "_Input_AC");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the file of SDG&E, climate zone 10: `title`, then `header`, then `hours` data lines
  // whose year columns hold PriceText and whose other columns hold the hour.
  void WriteFile(const std::string& title, const std::vector<std::string>& header, size_t hours,
                 const std::string& tail = "") {
    std::string text = title + "\n";
    for (size_t c = 0; c < header.size(); ++c) text += (c ? "," : "") + header[c];
    text += "\n";
    for (size_t k = 0; k < hours; ++k) {
      for (size_t c = 0; c < header.size(); ++c) {
        bool year = header[c].size() == 4 && std::isdigit(header[c][0]);
        text += c ? "," : "";
        text += year ? "\"" + PriceText(std::stoi(header[c]), k) + "\"" : std::to_string(k);
      }
      text += "\n";
    }
    WriteRaw(text + tail);
  }
  void WriteRaw(const std::string& text) {
    std::ofstream(folder_ / "_Input_AC" / "SDG&E_CZ_10_20200625.csv", std::ios::binary) << text;
  }
  ACdata Read(int year, int nYear) {
    return AvoidedCost(folder_.string(), "SDG&E", "10", year, nYear);
  }

  // The message of the error reading throws, or "" when it reads.
  std::string ErrorReading(int year, int nYear) {
    try {
      Read(year, nYear);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  std::string Path() const { return (folder_ / "_Input_AC" / "SDG&E_CZ_10_20200625.csv").string(); }

  fs::path folder_;
};

void ExpectPrices(const ACdata& table, size_t rows) {
  ASSERT_EQ(table.prices.size(), table.years.size());
  ASSERT_EQ(table.rows(), rows);
  for (size_t j = 0; j < table.years.size(); ++j) {
    ASSERT_EQ(table.prices[j].size(), rows);
    int year = std::stoi(table.years[j]);
    for (size_t k = 0; k < rows; ++k)
      ASSERT_EQ(table.prices[j][k], Price(year, k)) << table.years[j] << " hour " << k;
  }
}

TEST_F(AvoidedCostTest, KeepsTheEvaluationYearsInFileOrder) {
  std::vector<std::string> ascending = Years(2018, 2050);
  ascending.insert(ascending.begin(), "Hour");
  ascending.push_back("Notes");
  std::vector<std::string> descending = Years(2045, 2015);
  descending.insert(descending.begin() + 3, "Date");
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::vector<std::string> years;
  };
  const Case cases[] = {
      {"ascending, with years before and after", ascending, Years(2020, 2039)},
      {"descending", descending, Years(2039, 2020)},
  };
  for (const Case& c : cases) {
    WriteFile("Avoided costs", c.header, 8760);
    ACdata table = Read(2020, 20);
    EXPECT_EQ(table.years, c.years) << c.what;
    ExpectPrices(table, 8760);
  }
}

TEST_F(AvoidedCostTest, FirstLineIsIgnoredWhateverItHolds) {
  for (std::string title : {"", "2020,2021,2022", "\"an unclosed title", "a,b\"c", "x,y,z,w,v"}) {
    WriteFile(title, {"Hour", "2021", "2020"}, 8760);
    ACdata table = Read(2020, 2);
    EXPECT_EQ(table.years, Years(2021, 2020)) << title;
    ExpectPrices(table, 8760);
  }
}

TEST_F(AvoidedCostTest, ReadsExactly8760HoursAndRefusesFewer) {
  // Past hour 8760 nothing is read, not even a broken price or quote.
  WriteFile("t", {"Hour", "2020"}, 8765, "8765,not a price\n8766,\"never closed\n");
  ExpectPrices(Read(2020, 1), 8760);

  for (size_t hours : {size_t{0}, size_t{1}, size_t{8759}}) {
    WriteFile("t", {"Hour", "2020", "2021"}, hours);
    EXPECT_THAT(ErrorReading(2020, 2),
                HasSubstr(Path() + ": holds " + std::to_string(hours) + " hourly data line"));
  }
}

TEST(AttachByPositionTest, RowsPastTheTableGetEmptyPrices) {
  ACdata table;
  table.years = {"2020", "2021"};
  table.prices.resize(2);
  for (size_t j = 0; j < 2; ++j)
    for (size_t k = 0; k < 100; ++k) table.prices[j].push_back(Price(2020 + j, k));
  std::vector<Column> attached = AttachByPosition(table, 8760);
  ASSERT_EQ(attached.size(), 2u);
  for (size_t j = 0; j < 2; ++j) {
    ASSERT_EQ(attached[j].size(), 8760u);
    EXPECT_EQ(attached[j][99], Price(2020 + j, 99));
    EXPECT_EQ(attached[j][100], std::nullopt);
    EXPECT_EQ(attached[j][8759], std::nullopt);
  }
  EXPECT_THAT(AttachByPosition(table, 2), ElementsAre(ElementsAre(Price(2020, 0), Price(2020, 1)),
                                                      ElementsAre(Price(2021, 0), Price(2021, 1))));
}

TEST_F(AvoidedCostTest, EmptyAndMissingCellsStayEmpty) {
  WriteRaw(
      "title\n"
      "Hour,2020,Other,2021\n"
      "0,,x,\"($1,250)\"\n"
      "1,$7\n"
      "2,\"  \",,4\n" +
      [] {
        std::string rest;
        for (int k = 3; k < 8760; ++k) rest += std::to_string(k) + ",1,,1\n";
        return rest;
      }());
  ACdata table = Read(2020, 2);
  ASSERT_EQ(table.rows(), 8760u);
  for (Column& prices : table.prices) prices.resize(3);
  EXPECT_THAT(table.prices, ElementsAre(ElementsAre(std::nullopt, 0.007, std::nullopt),
                                        ElementsAre(-1.25, std::nullopt, 0.004)));
}

TEST(ParsePriceTest, AccountingAndPlainTexts) {
  struct Case {
    const char* text;
    std::optional<double> per_kwh;
  };
  const Case cases[] = {
      {"$50", 0.05},       {"($250)", -0.25},
      {"1,234.5", 1.2345}, {"42", 0.042},
      {"", std::nullopt},  {" \t ", std::nullopt},
      {" $ 7.5 ", 0.0075}, {"-3", -0.003},
      {"$(1,000.00)", -1}, {"0", 0},
      {"2.5e3", 2.5},      {"$", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrice(c.text), c.per_kwh) << c.text;
}

TEST(ParsePriceTest, RefusesWhatIsNotANumber) {
  for (const char* text : {"abc", "nan", "inf", "-inf", "12abc", "1.2.3", "(-5)", "5 5", "1e999",
                           "+5", "0x10", "$12x", "N/A", "#N/A"}) {
    try {
      ParsePrice(text);
      ADD_FAILURE() << "took \"" << text << "\" for a price";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + text + "\"")) << text;
    }
  }
}

TEST_F(AvoidedCostTest, ErrorsNameFileLineYearAndValue) {
  struct Case {
    const char* what;
    std::string content;
    int year, nYear;
    std::vector<std::string> in_message;
  };
  const Case cases[] = {
      {"missing years",
       "t\nHour,2020,2021,2022,2023,2024,2025,2026,2027,2028,2029,2030,2031,2032,2033,2034\n1,2\n",
       2020,
       20,
       {"no column for the years 2035 to 2039", "2020 to 2039", "the file has 2020 to 2034"}},
      {"one missing year among others",
       "t\nHour,2019,2021,2023\n",
       2020,
       3,
       {"no column for the years 2020, 2022", "the file has 2019, 2021, 2023"}},
      {"no year columns", "t\nHour,Price\n", 2020, 1, {"the year 2020", "no year columns"}},
      {"year twice",
       "t\nHour,2020,2021,x,y,z,2021\n",
       2020,
       2,
       {"\"2021\" appears twice (columns 3 and 7)"}},
      {"price not a number",
       "t\nHour,2020,2021\n0,1,2\n1,3,4\n2,5,$12x\n",
       2020,
       2,
       {"line 5", "column 3 (year 2021)", "\"$12x\""}},
      {"no header", "just a title\n", 2020, 1, {"no header line"}},
      {"too few hours", "t\nHour,2020\n0,1\n1,2\n", 2020, 1,
       {"holds 2 hourly data lines after its header; a year needs 8760"}},
      {"broken quoting", "t\nHour,2020\n0,1\n1,2\"\n", 2020, 1, {"line 4", "quote"}},
  };
  for (const Case& c : cases) {
    WriteRaw(c.content);
    std::string message = ErrorReading(c.year, c.nYear);
    EXPECT_THAT(message, HasSubstr(Path())) << c.what;
    for (const std::string& part : c.in_message) EXPECT_THAT(message, HasSubstr(part)) << c.what;
  }
}

TEST_F(AvoidedCostTest, MissingFileIsNamed) {
  try {
    AvoidedCost(folder_.string(), "PG&E", "3", 2020, 1);
    FAIL() << "read a missing file";
  } catch (const CsvError& e) {
    EXPECT_THAT(e.what(), HasSubstr((folder_ / "_Input_AC" / "PG&E_CZ_3_20200625.csv").string()));
  }
}

TEST(AvoidedCostPathTest, UtilityGoesInUnchangedUnlessItLeavesTheFolder) {
  // In the system's separators: "\data\_Input_AC\..." on Windows.
  auto native = [](const std::string& path) {
    return std::filesystem::path(path).make_preferred().string();
  };
  EXPECT_EQ(AvoidedCostPath("/data", "SDG&E", "10"), native("/data/_Input_AC/SDG&E_CZ_10_20200625.csv"));
  EXPECT_EQ(AvoidedCostPath("/data", "PG&E", "3"), native("/data/_Input_AC/PG&E_CZ_3_20200625.csv"));
  EXPECT_THROW(AvoidedCostPath("/data", "../x", "10"), std::invalid_argument);
  EXPECT_THROW(AvoidedCostPath("/data", "SDG&E", "../../etc"), std::invalid_argument);
  EXPECT_THROW(AvoidedCost("/data", "../x", "10", 2020, 20), std::invalid_argument);
}

TEST_F(AvoidedCostTest, WritesTheBlockInOneCallAndLeavesColumnAAlone) {
  WriteFile(
      "t",
      [] {
        std::vector<std::string> header = Years(2020, 2039);
        header.insert(header.begin(), "Hour");
        return header;
      }(),
      8760);
  ACdata table = Read(2020, 20);
  table.prices[3][5] = std::nullopt;

  host::FakeApplication app;
  host::FakeWorkbook& model = app.AddWorkbook("/data/Corvatel_Model.xlsm");
  host::FakeSheet& sheet = model.AddSheet("AvoidCosts");
  sheet.Set("A1", "Hour");
  sheet.Set("A2:A8761", 7);
  sheet.Set("V1", "beside");
  sheet.Set("E7", 99);  // the cell of the emptied price: the write empties it
  app.ClearCalls();

  WriteAvoidCosts(sheet, table);

  EXPECT_THAT(app.calls(), ElementsAre("Write AvoidCosts!B1:U8761"));
  EXPECT_EQ(sheet.Get("B1"), cells::Value("2020"));
  EXPECT_EQ(sheet.Get("U1"), cells::Value("2039"));
  EXPECT_EQ(sheet.Get("B2"), cells::Value(Price(2020, 0)));
  EXPECT_EQ(sheet.Get("U8761"), cells::Value(Price(2039, 8759)));
  EXPECT_EQ(sheet.Get("E7"), cells::Value());
  EXPECT_EQ(sheet.Get("A1"), cells::Value("Hour"));
  EXPECT_EQ(sheet.Get("A8761"), cells::Value(7));
  EXPECT_EQ(sheet.Get("V1"), cells::Value("beside"));
  EXPECT_EQ(sheet.Get("B8762"), cells::Value());

  app.ClearCalls();
  WriteAvoidCosts(sheet, ACdata{});
  EXPECT_THAT(app.calls(), ElementsAre());
}

}  // namespace
}  // namespace corvatel
