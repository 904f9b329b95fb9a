// The batch table and its plan without a workbook: filled rows, columns by header, the runs'
// checks, the cases, the result fields' conversion.
#include "batch/batch_table.h"
#include "batch/batch_table_extent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "batch/batch_results.h"
#include "batch/batch_test_rows.h"
#include "batch/batch_text.h"
#include "run/cell_reading.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

using host::Block;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> Headers() { return testing::BatchHeaders(); }

std::vector<cells::Value> Row(const std::vector<std::string>& headers, cells::Value run_id,
                           const std::string& load,
                           const std::map<std::string, cells::Value>& changes = {}) {
  return testing::BatchRow(headers, std::move(run_id), load, changes);
}

Block Table(const std::vector<std::vector<cells::Value>>& rows,
            const std::vector<std::string>& headers = Headers()) {
  return testing::BatchBlock(rows, headers);
}

TEST(BatchTableTest, AllEmptyRowsAreDroppedWhereverTheyStand) {
  std::vector<std::string> headers = Headers();
  std::vector<cells::Value> empty(headers.size());
  std::vector<cells::Value> only_a_note(headers.size());
  only_a_note[109] = "note";  // one cell in column DF makes a row a run
  BatchTable table(
      Table({empty, Row(headers, 1, "X"), empty, empty, Row(headers, 2, "X"), only_a_note, empty}));
  std::vector<int> rows;
  for (const BatchRow& row : table.rows()) rows.push_back(row.sheet_row);
  EXPECT_THAT(rows, ElementsAre(3, 6, 7));
  EXPECT_EQ(table.Label(table.rows()[0], 13), "batchInputs!N3 (Technology Type)");

  // Headers alone, or the header of a single column, give no run and need no column.
  EXPECT_TRUE(PlanBatch(BatchTable(Table({empty}))).runs.empty());
  EXPECT_TRUE(PlanBatch(BatchTable({{cells::Value("RunID")}})).cases.empty());
  EXPECT_TRUE(PlanBatch(BatchTable({})).cases.empty());
}

TEST(BatchTableTest, CasesInOrderOfFirstAppearanceWithTheirRunsInTableOrder) {
  std::vector<std::string> headers = Headers();
  std::map<std::string, cells::Value> other = {{"Utility", "SCE"},
                                            {"IOU Baseline Territory / Climate Zone", "Zone 9 "}};
  BatchPlan plan = PlanBatch(
      BatchTable(Table({Row(headers, 1, "X"), Row(headers, 2, "Y", other), Row(headers, 3, "X")})));
  ASSERT_EQ(plan.cases.size(), 2u);
  EXPECT_EQ(plan.cases[0].LoadShapeID, "X");
  EXPECT_THAT(plan.cases[0].runs, ElementsAre(0, 2));
  EXPECT_EQ(plan.cases[0].CZ, "04");
  EXPECT_EQ(plan.cases[1].LoadShapeID, "Y");
  EXPECT_THAT(plan.cases[1].runs, ElementsAre(1));
  EXPECT_EQ(plan.cases[1].Utility, cells::Value("SCE"));
  EXPECT_EQ(plan.cases[1].UtilityArea, cells::Value("Zone 9 "));  // written to C9 as it is
  EXPECT_EQ(plan.cases[1].CZ, "9");
}

TEST(BatchTableTest, ColumnsAreFoundByTheirExactHeaderWhereverTheyStand) {
  std::vector<std::string> headers = Headers();
  std::reverse(headers.begin(), headers.end());
  BatchPlan plan = PlanBatch(BatchTable(Table({Row(headers, 4, "X")}, headers)));
  ASSERT_EQ(plan.runs.size(), 1u);
  EXPECT_EQ(plan.runs[0].problem, "");
  EXPECT_EQ(plan.runs[0].technology.FuelCellCF, 0.9);

  struct Case {
    std::string replace, by;
    const char* message;
  };
  for (const Case& c : {
           Case{"Tilt (0° = Flat)", "Tilt (0 = Flat)", "lacks the column \"Tilt (0° = Flat)\";"},
           Case{"Sector", "sector", "lacks the column \"Sector\";"},
           Case{"Weather File Name", "Utility",
                "has the header \"Utility\" in C1 and AV1; each column the program reads must be "
                "named once"},
       }) {
    SCOPED_TRACE(c.by);
    std::vector<std::string> spoiled = Headers();
    *std::find(spoiled.begin(), spoiled.end(), c.replace) = c.by;
    try {
      PlanBatch(BatchTable(Table({Row(spoiled, 1, "X")}, spoiled)));
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(BatchTableTest, ALoadShapeIdWithTwoCombinationsIsRefusedNamingTheRows) {
  std::vector<std::string> headers = Headers();
  std::vector<cells::Value> empty(headers.size());
  try {
    PlanBatch(BatchTable(Table({Row(headers, 1, "X"), empty, Row(headers, 2, "X"),
                                Row(headers, 3, "X", {{"Sector", "Commercial"}})})));
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_THAT(e.what(),
                HasSubstr("batchInputs: the Load Shape ID \"X\" comes with more than one utility, "
                          "zone and sector (row 2: \"PG&E\", \"Territory X, CZ 04\", "
                          "\"Residential\"; row 5: \"PG&E\", \"Territory X, CZ 04\", "
                          "\"Commercial\")"));
  }
}

TEST(BatchTableTest, RunIdIsTheWholePartAsDecimalText) {
  struct Case {
    cells::Value value;
    const char* RunID;
  };
  std::vector<std::string> headers = Headers();
  for (const Case& c :
       {Case{12, "12"}, Case{12.0, "12"}, Case{12.7, "12"}, Case{"12", "12"}, Case{" 0012 ", "12"},
        Case{"12.0", "12"}, Case{-3.5, "-3"}, Case{1e15, "1000000000000000"}}) {
    SCOPED_TRACE(host::Describe(c.value));
    BatchPlan plan = PlanBatch(BatchTable(Table({Row(headers, c.value, "X")})));
    EXPECT_EQ(plan.runs[0].RunID, c.RunID);
    EXPECT_EQ(plan.runs[0].problem, "");
  }
}

TEST(BatchTableTest, ALifeOf20Point7Evaluates20YearsWithTheirRates) {
  std::vector<std::string> headers = Headers();
  BatchPlan plan = PlanBatch(BatchTable(Table({Row(
      headers, 1, "X", {{"NEM Generator Useful Life (Yrs)", 20.7}, {"postRate_20", "LAST"}})})));
  const BatchRun& run = plan.runs[0];
  EXPECT_EQ(run.problem, "");
  EXPECT_EQ(run.nYear, 20);
  ASSERT_EQ(run.pre_years.size(), 20u);
  ASSERT_EQ(run.post_years.size(), 20u);
  EXPECT_EQ(run.post_years.back().Y, 20);
  EXPECT_EQ(run.post_years.back().rate, "LAST");
  EXPECT_EQ(run.pre_years.front().rate, "PRE");
}

TEST(BatchTableTest, ARunThatCannotBeEvaluatedCarriesItsReason) {
  struct Case {
    std::map<std::string, cells::Value> changes;
    std::vector<std::string> drop_headers;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {{{"RunID", cells::Value()}},
       {},
       "batchInputs!A2 (RunID) holds empty; expected a number or digits"},
      {{{"RunID", "Run 7"}}, {}, "batchInputs!A2 (RunID) holds the text \"Run 7\""},
      {{{"Utility", cells::Value()}}, {}, "batchInputs!C2 (Utility) is empty"},
      {{{"Utility", "../x"}},
       {},
       "batchInputs!C2 (Utility): the utility \"../x\" cannot be part of a file name"},
      {{{"NEM Generator Useful Life (Yrs)", 0.5}},
       {},
       "batchInputs!Q2 (NEM Generator Useful Life (Yrs)) holds 0.5; its whole part must lie "
       "between 1 and 31"},
      {{{"NEM Generator Useful Life (Yrs)", 32}},
       {},
       "holds 32; its whole part must lie between 1 and 31"},
      {{{"NEM Generator Useful Life (Yrs)", "20"}},
       {},
       "(NEM Generator Useful Life (Yrs)) must hold a number; it holds the text \"20\""},
      {{{"postRate_2", cells::Value()}},
       {},
       "(postRate_2) holds empty; expected the rate name of year 2"},
      {{{"preRate_1", 7}}, {}, "(preRate_1) holds the number 7; expected the rate name of year 1"},
      {{{"NEM Generator Useful Life (Yrs)", 31}},
       {"preRate_31"},
       "batchInputs has no column \"preRate_31\" for year 31 of the run's 31 years"},
      {{{"Technology Type", "Solar  PV"}},
       {},
       "batchInputs!N2 (Technology Type) holds the text \"Solar  PV\"; expected exactly one of"},
      {{{"Technology Type", cells::Value()}},
       {},
       "(Technology Type) holds empty; expected exactly one of"},
      {{{"Generation Annual Capacity Factor", "#DIV/0!"}},
       {},
       "(Generation Annual Capacity Factor) must hold a number; it holds the text \"#DIV/0!\""},
      {{{"Technology Type", "Solar PV"}, {"Weather File Name", cells::Value()}},
       {},
       "(Weather File Name) is empty"},
      {{{"Technology Type", "Wind"}},
       {"Weather File Name"},
       "batchInputs has no column \"Weather File Name\" in row 1"},
      {{{"Technology Type", "Solar PV + Storage"},
        {"Storage Energy Capacity (kWhDC)", 13.5},
        {"Storage Inverter Size (kWAC)", 5}},
       {},
       "(Storage RTE (AC-AC)) must hold a number; it holds empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    std::vector<std::string> headers = Headers();
    for (const std::string& drop : c.drop_headers)
      *std::find(headers.begin(), headers.end(), drop) = "unused";
    BatchPlan plan = PlanBatch(BatchTable(Table({Row(headers, 7, "X", c.changes)}, headers)));
    EXPECT_THAT(plan.runs[0].problem, HasSubstr(c.problem));
    EXPECT_EQ(plan.cases.size(), 1u);
  }
}

TEST(BatchTableTest, EachTechnologyReadsItsOwnInputs) {
  std::vector<std::string> headers = Headers();
  std::map<std::string, cells::Value> storage = {{"Technology Type", "Solar PV + Storage"},
                                              {"Storage Energy Capacity (kWhDC)", 13.5},
                                              {"Storage Inverter Size (kWAC)", 5},
                                              {"Storage RTE (AC-AC)", 0.9},
                                              {"Storage Operating Mode", "TOU Arbitrage"}};
  BatchPlan plan = PlanBatch(BatchTable(Table(
      {Row(headers, 1, "X"), Row(headers, 2, "X", storage),
       Row(headers, 3, "X",
           {{"Technology Type", "Wind"}, {"Generation Annual Capacity Factor", "n/a"}}),
       Row(headers, 4, "X", {{"Technology Type", "Solar PV"}, {"Tilt (0° = Flat)", "n/a"}})})));
  const Technology& fuel = plan.runs[0].technology;
  EXPECT_EQ(fuel.Section_DCkW, 100);
  EXPECT_EQ(fuel.FuelCellCF, 0.9);
  EXPECT_FALSE(fuel.WXFileName);
  EXPECT_FALSE(fuel.Tilt);
  const Technology& pv = plan.runs[1].technology;
  EXPECT_EQ(plan.runs[1].problem, "");
  EXPECT_EQ(pv.Tech, "Solar PV + Storage");
  EXPECT_EQ(pv.Tilt, 20);
  EXPECT_EQ(pv.Azimuth, 180);
  EXPECT_EQ(pv.WXFileName, "SYN_SanJose_2019.csv");
  EXPECT_EQ(pv.AESCapacitykWh, 13.5);
  EXPECT_EQ(pv.AESExport, "");  // an empty cell is an empty text, as in a single case
  EXPECT_EQ(pv.AESOperMode, "TOU Arbitrage");
  EXPECT_FALSE(pv.FuelCellCF);
  const Technology& wind = plan.runs[2].technology;
  EXPECT_EQ(plan.runs[2].problem, "");  // the capacity factor is a fuel cell's
  EXPECT_EQ(wind.UpperHubHeight, 30);
  EXPECT_EQ(wind.Section_DCkW, 100);
  // A run whose technology's inputs are at fault keeps its Tech alone, for its record.
  const Technology& broken = plan.runs[3].technology;
  EXPECT_THAT(plan.runs[3].problem, HasSubstr("(Tilt (0° = Flat)) must hold a number"));
  EXPECT_EQ(broken.Tech, "Solar PV");
  EXPECT_FALSE(broken.Section_DCkW);
}

TEST(BatchTableTest, RowsWithoutALoadShapeIdFormOneCaseOfRunsNotEvaluated) {
  std::vector<std::string> headers = Headers();
  BatchPlan plan = PlanBatch(BatchTable(Table(
      {Row(headers, 1, ""), Row(headers, 2, "X"), Row(headers, 3, "", {{"Utility", "SCE"}})})));
  ASSERT_EQ(plan.cases.size(), 2u);
  EXPECT_THAT(plan.cases[0].runs, ElementsAre(0, 2));
  EXPECT_EQ(plan.runs[0].problem, "batchInputs!B2 (Load Shape ID) is empty");
  EXPECT_EQ(plan.runs[2].problem, "batchInputs!B4 (Load Shape ID) is empty");
  EXPECT_EQ(plan.runs[2].RunID, "3");
}

TEST(BatchResultsTest, NumberFieldsBecomeNumbersOrEmpty) {
  BatchResultRow row;
  row[0] = "12";
  row[2] = "#NUM!";    // MIRR: kept as the model returned it
  row[8] = "n/a";      // User Defined Ratio, the last field kept
  row[9] = "#DIV/0!";  // LCOE
  row[10] = " 12.5 ";
  row[11] = -4.25;
  row[12] = "";
  row[54] = "1,234";
  std::vector<DroppedField> dropped = ConvertNumberFields(row);
  ASSERT_EQ(dropped.size(), 3u);
  EXPECT_EQ(dropped[0].field, 9u);
  EXPECT_EQ(dropped[0].value, cells::Value("#DIV/0!"));
  EXPECT_EQ(dropped[2].field, 54u);
  EXPECT_EQ(row[0], cells::Value("12"));
  EXPECT_EQ(row[2], cells::Value("#NUM!"));
  EXPECT_EQ(row[8], cells::Value("n/a"));
  EXPECT_EQ(row[9], cells::Value());
  EXPECT_EQ(row[10], cells::Value(12.5));
  EXPECT_EQ(row[11], cells::Value(-4.25));
  EXPECT_EQ(row[13], cells::Value());
  EXPECT_EQ(row[54], cells::Value());
  EXPECT_EQ(kBatchColumns[9].name, std::string("LCOE"));
  EXPECT_EQ(kBatchColumns[54].name, std::string("Capacity_Factor"));
  int harvested = 0;
  for (const BatchField& field : kBatchColumns) harvested += field.harvest != nullptr;
  EXPECT_EQ(harvested, 50);
}

TEST(BatchResultsTest, DecimalTextsAndWholeNumbers) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  for (const Case& c :
       {Case{"12", 12}, Case{"+1.5", 1.5}, Case{"-.5", -0.5}, Case{"1e3", 1000}, Case{"\t7 ", 7},
        Case{"", std::nullopt}, Case{"inf", std::nullopt}, Case{"nan", std::nullopt},
        Case{"$5", std::nullopt}, Case{"1e999", std::nullopt}, Case{"12a", std::nullopt},
        Case{"-", std::nullopt}, Case{"--1", std::nullopt}}) {
    EXPECT_EQ(DecimalNumber(c.text), c.number) << c.text;
  }
  EXPECT_EQ(WholeNumberText(-0.5), "0");
  EXPECT_EQ(WholeNumberText(1e20), "100000000000000000000");
}

}  // namespace
}  // namespace corvatel

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// A batchInputs sheet of a few cells, each "A1" -> its stored XML value.
std::string SheetData(const std::vector<std::pair<std::string, std::string>>& cells) {
  std::string data;
  for (const auto& [cell, value] : cells) {
    std::string row = cell.substr(cell.find_first_of("0123456789"));
    data += "<row r=\"" + row + "\"><c r=\"" + cell + "\"" + value + "</c></row>";
  }
  return data;
}

TEST(BatchTableOverflowTest, ValuesBeyondA1ToDF2000AreNamedByRowsAndColumns) {
  const std::string number = "><v>1</v>", text = " t=\"inlineStr\"><is><t>x</t></is>",
                    empty_text = " t=\"inlineStr\"><is><t></t></is>";
  const std::string reads = " the batch does not read (it reads A1:DF2000); ";
  const std::string split =
      "a batch holds at most 1999 runs: split the runs over several models, each with its own "
      "data folder";
  const std::string columns = "the columns a run needs must stand in A to DF";
  struct Case {
    std::vector<std::pair<std::string, std::string>> cells;
    std::string warning;
  };
  const Case cases[] = {
      {{{"A1", text}, {"DF2000", number}}, ""},
      {{{"A1", text}, {"A2001", number}, {"C2006", text}},
       "Warning: batchInputs rows 2001 to 2006 hold values" + reads + split},
      {{{"A1", text}, {"XFD1048576", number}}, "Warning: batchInputs row 1048576 holds values" +
                                                   reads + split},
      {{{"DG1", text}, {"DK7", number}}, "Warning: batchInputs columns DG to DK hold values" +
                                             reads + columns},
      {{{"DG2000", number}, {"B2003", number}},
       "Warning: batchInputs row 2003 and column DG hold values" + reads + split + "; " + columns},
      {{{"A1", text}, {"A2001", empty_text}, {"DG3", empty_text}}, ""},
  };
  const fs::path file = fs::temp_directory_path() / ("corvatel-extent-" +
                                                     std::to_string(getpid()) + ".xlsm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    testing::WriteZip(file, testing::MinimalParts("batchInputs", SheetData(c.cells)));
    EXPECT_EQ(BatchTableOverflowWarning(FindBatchTableOverflow(file)), c.warning);
  }
  // No file, or one without the sheet: the batch's own reading of the host reports the model.
  fs::remove(file);
  EXPECT_TRUE(FindBatchTableOverflow(file).empty());
  testing::WriteZip(file, testing::MinimalParts("Inputs", SheetData({{"A2001", number}})));
  EXPECT_TRUE(FindBatchTableOverflow(file).empty());
  fs::remove(file);
}

}  // namespace
}  // namespace corvatel
