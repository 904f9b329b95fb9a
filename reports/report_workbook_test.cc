#include "reports/report_workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cells/range_address.h"
#include "tests/support/test_mount.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::Block;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What openpyxl reads back of a workbook (see xlsx_dump.py).
struct ReadBack {
  struct Column {
    double width;
    std::string number_format;
  };
  struct Cell {
    std::string type, value, number_format;
    bool bold;
  };
  std::vector<std::string> sheets;
  std::map<std::string, std::multimap<std::string, Column>> columns;  // sheet, letters
  std::map<std::string, std::map<std::string, Cell>> cells;           // sheet, A1
};

ReadBack Read(const fs::path& file) {
  // The system's python has Debian's openpyxl; a python first on PATH may not.
  std::string command = "/usr/bin/python3 " XLSX_DUMP " '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0)
    throw std::runtime_error(command + " failed (is python3-openpyxl installed?)");

  ReadBack back;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (line.back() == '\t') f.push_back("");
    if (f[0] == "sheet")
      back.sheets.push_back(f.at(1));
    else if (f[0] == "column")
      back.columns[f.at(1)].emplace(f.at(2), ReadBack::Column{std::stod(f.at(3)), f.at(4)});
    else if (f[0] == "cell")
      back.cells[f.at(1)][f.at(2)] = {f.at(3), f.at(4), f.at(5), f.at(6) == "1"};
  }
  return back;
}

// Excel stores a width of n characters of the default font (7 pixels wide) plus 5 pixels of
// padding, truncated to 1/256 of a character; the spreadsheet shows it as n.
double StoredWidth(double chars) { return std::trunc((chars * 7 + 5) / 7 * 256) / 256; }

struct ColumnLayout {
  const char* columns;  // "D:H"
  double width_chars;
  const char* number_format;
};

constexpr const char* kDollars = "$#,##0.00";
constexpr const char* kBatchDollars = "$#,##0.00_);($#,##0.00)";

const ColumnLayout kBillLayout[] = {
    {"A:A", 10, "0"},      {"B:B", 34, "0.00"},   {"C:C", 10, "0"},      {"D:H", 15, "0.00"},
    {"I:M", 15, kDollars}, {"N:N", 26, kDollars}, {"O:O", 15, kDollars},
};
const ColumnLayout kCostOfServiceLayout[] = {
    {"A:A", 15, "General"}, {"B:B", 12, "General"}, {"C:C", 13, "General"},
    {"D:D", 17, "0.00"},    {"E:P", 15, kDollars},
};
const ColumnLayout kBatchLayout[] = {
    {"A:H", 10, "0.00"},          {"I:I", 19, "0.00"},        {"J:J", 10, kBatchDollars},
    {"K:K", 14, kBatchDollars},   {"L:O", 18, kBatchDollars}, {"P:AA", 16, kBatchDollars},
    {"AB:AC", 21, kBatchDollars}, {"AD:AD", 20, "0.00"},      {"AE:AF", 21, kBatchDollars},
    {"AG:AR", 22, kBatchDollars}, {"AS:AX", 20, "0.00"},      {"AY:AY", 8, "0.00"},
    {"AZ:BA", 29, kBatchDollars}, {"BB:BC", 15, "0.00"},
};

// Checks a sheet written from `captured`: every value where it belongs, numbers as numbers,
// texts as texts, empty values as no cell at all, the header row bold and unformatted, the
// record cells and the column settings as `layout` says, and nothing else.
void ExpectSheet(const ReadBack& back, const std::string& sheet, const Block& captured,
                 std::span<const ColumnLayout> layout) {
  SCOPED_TRACE("sheet " + sheet);
  std::map<std::string, ReadBack::Column> expected_columns;
  for (const ColumnLayout& run : layout) {
    std::string text = run.columns;
    std::string first = text.substr(0, text.find(':')), last = text.substr(text.find(':') + 1);
    for (int c = cells::RangeAddress::Parse(first + "1").first_column;
         c <= cells::RangeAddress::Parse(last + "1").first_column; ++c)
      expected_columns[cells::ColumnLetters(c)] = {StoredWidth(run.width_chars), run.number_format};
  }

  const auto no_columns = std::multimap<std::string, ReadBack::Column>();
  const auto& columns = back.columns.count(sheet) ? back.columns.at(sheet) : no_columns;
  EXPECT_EQ(columns.size(), expected_columns.size()) << "column settings";
  for (const auto& [letters, expected] : expected_columns) {
    ASSERT_EQ(columns.count(letters), 1u) << "settings of column " << letters;
    const ReadBack::Column& column = columns.find(letters)->second;
    EXPECT_EQ(column.width, expected.width) << "width of column " << letters;
    EXPECT_EQ(column.number_format, expected.number_format) << "format of column " << letters;
  }

  const auto no_cells = std::map<std::string, ReadBack::Cell>();
  const auto& cells = back.cells.count(sheet) ? back.cells.at(sheet) : no_cells;
  size_t written = 0;
  for (size_t r = 0; r < captured.size(); ++r) {
    for (size_t c = 0; c < captured[r].size(); ++c) {
      const cells::Value& value = captured[r][c];
      std::string letters = cells::ColumnLetters(static_cast<int>(c) + 1);
      std::string name = letters + std::to_string(r + 1);
      auto cell = cells.find(name);
      if (value.is_empty() || (value.is_text() && value.text().empty())) {
        EXPECT_TRUE(cell == cells.end()) << name << " holds " << cell->second.value;
        continue;
      }
      ++written;
      ASSERT_TRUE(cell != cells.end()) << name << " is missing";
      if (value.is_number()) {
        EXPECT_EQ(cell->second.type, "n") << name;
        EXPECT_EQ(std::strtod(cell->second.value.c_str(), nullptr), value.number()) << name;
      } else {
        EXPECT_EQ(cell->second.type, "s") << name;
        EXPECT_EQ(cell->second.value, value.text()) << name;
      }
      std::string format = "General";
      if (r > 0 && expected_columns.count(letters))
        format = expected_columns[letters].number_format;
      EXPECT_EQ(cell->second.number_format, format) << name;
      EXPECT_EQ(cell->second.bold, r == 0) << name;
    }
  }
  EXPECT_EQ(cells.size(), written) << "cells in the sheet";
}

// A captured model range: a header row of names, then records of distinct numbers that tell
// one capture (its `seed`) and one cell from another.
Block Captured(int columns, int records, double seed) {
  Block block(records + 1, std::vector<cells::Value>(columns));
  for (int c = 0; c < columns; ++c) block[0][c] = "Name " + cells::ColumnLetters(c + 1);
  for (int r = 1; r <= records; ++r)
    for (int c = 0; c < columns; ++c) block[r][c] = seed + r * 100 + c + 0.125;
  return block;
}

// A bill table as the model has it: a header cell left empty and one that is a number, texts
// and empty cells among the records, a negative amount, and one record running past column O.
Block BillCapture(double seed) {
  Block block = Captured(15, 22, seed);
  block[0][2] = cells::Value();
  block[0][4] = 2020;
  block[1][0] = "Jan";
  block[2][3] = cells::Value();
  block[3][8] = -5.25;
  block[4][13] = "#N/A";
  block[5][1] = "";
  block[22].push_back(seed);  // column P
  return block;
}

// A cost-of-service table: the first header cell empty, numbers in A to C.
Block CostOfServiceCapture(double seed) {
  Block block = Captured(16, 27, seed);
  block[0][0] = cells::Value();
  block[25][3] = "Err:502";
  block[27][4] = -5.25;
  return block;
}

// Made-up names of the 55 batch result fields, "RunID" first, and `runs` rows.
Block BatchResults(int runs) {
  Block block = Captured(55, runs, 0);
  block[0][0] = "RunID";
  for (int r = 1; r <= runs; ++r) {
    block[r][0] = "Run " + std::to_string(r);
    block[r][9] = -5.25 * r;  // LCOE
  }
  return block;
}

class ReportWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-reports-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(ReportWorkbookTest, WritesEachReportWithItsSheetsAndLayout) {
  using Writer = void (ReportWorkbook::*)(const ReportTable&, const std::string&);
  struct Case {
    std::string file;
    Writer writer;
    std::vector<std::pair<std::string, Block>> sheets;
    std::span<const ColumnLayout> layout;
  };
  const Case cases[] = {
      {BillReportName("Case A", "20200625"),
       &ReportWorkbook::OutSheet,
       {{"CalcPreTab1", BillCapture(1000)},
        {"CalcPreTabLast", BillCapture(2000)},
        {"CalcPostTab1", BillCapture(3000)},
        {"CalcPostTabLast", BillCapture(4000)}},
       kBillLayout},
      {CosReportName("Case A", "20200625"),
       &ReportWorkbook::OutSheet2,
       {{"CoSPreTab1", CostOfServiceCapture(1000)}, {"CoSPostTab1", CostOfServiceCapture(2000)}},
       kCostOfServiceLayout},
      {BatchReportName("20200625"),
       &ReportWorkbook::OutSheet3,
       {{"Batch_output", BatchResults(3)}},
       kBatchLayout},
      {"Batch without runs.xlsx",
       &ReportWorkbook::OutSheet3,
       {{"Batch_output", BatchResults(0)}},
       kBatchLayout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ReportWorkbook workbook(folder_ / c.file);
    std::vector<std::string> names;
    for (const auto& [sheet, captured] : c.sheets) {
      (workbook.*c.writer)(toDF(captured), sheet);
      names.push_back(sheet);
    }
    workbook.Save();

    ReadBack back = Read(folder_ / c.file);
    EXPECT_EQ(back.sheets, names);
    for (const auto& [sheet, captured] : c.sheets) ExpectSheet(back, sheet, captured, c.layout);
  }
  // Nothing but the reports: no temporary file is left over.
  EXPECT_THAT(Listing(), ElementsAre("Batch without runs.xlsx", "Batch_output_20200625.xlsx",
                                     "Case A_Brevant_output_20200625.xlsx",
                                     "Case A_CoS_output_20200625.xlsx"));
}

TEST_F(ReportWorkbookTest, ReplacesAnEarlierReportOfTheSameName) {
  fs::path path = folder_ / BillReportName("Case A", "20200625");
  std::ofstream(path) << "an earlier report";
  for (double seed : {1000.0, 2000.0}) {
    ReportWorkbook workbook(path);
    workbook.OutSheet(toDF(BillCapture(seed)), "CalcPreTab1");
    workbook.Save();
    ReadBack back = Read(path);
    EXPECT_THAT(back.sheets, ElementsAre("CalcPreTab1"));
    ExpectSheet(back, "CalcPreTab1", BillCapture(seed), kBillLayout);
  }
  EXPECT_THAT(Listing(), ElementsAre(path.filename().string()));
}

// A refused table or sheet name leaves the workbook as it was: it still saves, with the
// sheets added before and after.
TEST_F(ReportWorkbookTest, RefusesWhatASheetCannotHold) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    size_t row, column;
    cells::Value value;
    std::string sheet;
    const char* reason;
  };
  const Case cases[] = {
      {2, 3, kNaN, "CalcPreTabLast", "cell D3"},
      {0, 1, kInfinity, "CalcPreTabLast", "cell B1"},
      {22, 14, -kInfinity, "CalcPreTabLast", "cell O23"},
      {22, 15, std::string(32768, 'x'), "CalcPreTabLast", "cell P23"},
      {1, 1, 1.0, "calcpretab1", "already in use"},
      {1, 1, 1.0, "Calc/PreTab", "invalid characters"},
  };
  fs::path path = folder_ / "report.xlsx";
  ReportWorkbook workbook(path);
  workbook.OutSheet(toDF(BillCapture(1000)), "CalcPreTab1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Block captured = BillCapture(2000);
    captured[c.row][c.column] = c.value;
    try {
      workbook.OutSheet(toDF(captured), c.sheet);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
      EXPECT_THAT(e.what(), HasSubstr(c.sheet));
      EXPECT_THAT(e.what(), HasSubstr(path.string()));
    }
  }
  workbook.OutSheet(toDF(BillCapture(3000)), "CalcPreTabLast");
  workbook.Save();

  ReadBack back = Read(path);
  EXPECT_THAT(back.sheets, ElementsAre("CalcPreTab1", "CalcPreTabLast"));
  ExpectSheet(back, "CalcPreTab1", BillCapture(1000), kBillLayout);
  ExpectSheet(back, "CalcPreTabLast", BillCapture(3000), kBillLayout);
}

TEST_F(ReportWorkbookTest, AReportThatCannotBeWrittenNamesItsPathAndLeavesNothing) {
  std::ofstream(folder_ / "_Output_COS") << "a file in the folder's place";
  fs::create_directories(folder_ / "_Output_Batch" / "Batch_output_20200625.xlsx" / "x");
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {folder_ / "_Output_Brevant" / "Case A_Brevant_output_20200625.xlsx",
       "its folder " + (folder_ / "_Output_Brevant").string() + " does not exist"},
      {folder_ / "_Output_COS" / "Case A_CoS_output_20200625.xlsx", "a file stands where"},
      {folder_ / "_Output_Batch" / "Batch_output_20200625.xlsx", "a folder of that name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReportWorkbook workbook(c.path);
      workbook.OutSheet3(toDF(BatchResults(2)), "Batch_output");
      workbook.Save();
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr("cannot write the report " + c.path.string() + ": "));
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
  EXPECT_THAT(Listing(), ElementsAre("_Output_Batch", "_Output_COS"));
  EXPECT_TRUE(fs::is_empty(folder_ / "_Output_Batch" / "Batch_output_20200625.xlsx" / "x"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "_Output_Batch"), {}), 1);

  // An unsaved workbook is discarded with its temporary file.
  {
    ReportWorkbook workbook(folder_ / "unsaved.xlsx");
    workbook.OutSheet(toDF(BillCapture(1000)), "CalcPreTab1");
  }
  EXPECT_THAT(Listing(), ElementsAre("_Output_Batch", "_Output_COS"));
}

// libxlsxwriter prints its own lines on standard error when the zip cannot be written; only the
// program's error, with the path and the reason, may say so.
TEST_F(ReportWorkbookTest, AFullDiskIsNamedInTheProgramsOwnErrorAlone) {
  const fs::path disk = folder_ / "disk";
  testing::TestMount mount = testing::TestMount::SmallDisk(disk, 64 * 1024);
  if (!mount.failure().empty()) GTEST_SKIP() << mount.failure();
  const fs::path path = disk / "Batch_output_20200625.xlsx";
  ::testing::internal::CaptureStderr();
  try {
    ReportWorkbook workbook(path);
    workbook.OutSheet3(toDF(BatchResults(2000)), "Batch_output");
    workbook.Save();
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("cannot write the report " + path.string() + ": "));
    EXPECT_THAT(e.what(), HasSubstr("the disk is full"));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(fs::is_empty(disk));
}

TEST(ReportNameTest, NamesEachReportAfterCaseAndDate) {
  EXPECT_EQ(BillReportName("Case A", "20200625"), "Case A_Brevant_output_20200625.xlsx");
  EXPECT_EQ(CosReportName("Case A", "20200625"), "Case A_CoS_output_20200625.xlsx");
  EXPECT_EQ(BatchReportName("20200625"), "Batch_output_20200625.xlsx");
  for (const char* CaseDesc : {"", "..", "../Case A", "a/b", "a\\b", "C:x"}) {
    SCOPED_TRACE(CaseDesc);
    EXPECT_THROW(BillReportName(CaseDesc, "20200625"), std::invalid_argument);
    EXPECT_THROW(CosReportName(CaseDesc, "20200625"), std::invalid_argument);
  }
  try {
    BillReportName("../x", "20200625");
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), HasSubstr("the case description \"../x\""));
  }
}

TEST(ToDFTest, FirstRowNamesTheColumnsTheOthersAreRecords) {
  struct Case {
    Block captured;
    std::vector<cells::Value> columns;
    Block records;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{{"a", 1, {}}}, {"a", 1, {}}, {}},
      {{{"a", "a"}, {1, "x"}, {{}, 2.5}}, {"a", "a"}, {{1, "x"}, {{}, 2.5}}},
  };
  for (const Case& c : cases) {
    ReportTable table = toDF(c.captured);
    EXPECT_EQ(table.columns, c.columns);
    EXPECT_EQ(table.records, c.records);
  }
}

}  // namespace
}  // namespace corvatel
