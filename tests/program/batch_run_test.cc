// The batch run end to end against the recording fake host: the workbook traffic of a run,
// its refreshes, the cases, the console lines, runs that cannot be evaluated or fail, and the
// batch workbook read back.

#include <nlohmann/json.hpp>

#include <chrono>
#include <regex>

#include "io/earlier_outputs.h"
#include "tests/program/batch_run_fixture.h"

namespace corvatel {
namespace {

// A year's calls: E4 where the rate changes (a pass's first year), E6 where the year changes
// (every year but a Post year 1 after a Pre pass of one year), the refresh, F126, and the
// year-1 captures of the pass.
std::vector<std::string> YearCalls(bool pre, bool first, bool new_year = true) {
  std::vector<std::string> calls;
  if (first) calls.push_back("Fill byMonthBills!E4");
  if (new_year) calls.push_back("Fill byMonthBills!E6");
  calls.insert(calls.end(), {"Calculate", "Read byMonthBills!F126"});
  if (first && pre)
    calls.insert(calls.end(),
                 {"Read byMonthCoS!D69", "Read byMonthCoS!E71", "Read byMonthBills!F126"});
  if (first && !pre) calls.insert(calls.end(), {"Read byMonthCoS!E71", "Read byMonthBills!F126"});
  return calls;
}

// The calls of a batch of one run of `life` years, from the case's keys to Quit.
std::vector<std::string> OneRunCalls(int life) {
  std::vector<std::string> expected = {
      "HoldCalculation",
      "RefreshAll",
      "Fill Inputs!C8",
      "Fill Inputs!C9",
      "Fill Inputs!C10",
      "Fill HourlyProfile!F6:I8765",
      "Write HourlyProfile!A5:I8765",
      "Write AvoidCosts!" + std::string(life == 1 ? "B1:B8761" : "B1:C8761")};
  for (const InputsTransfer& transfer : kInputsTab)
    expected.push_back(std::string("Fill Inputs!") + transfer.cell);
  expected.push_back("Fill HourlyProfile!H6:I8765");
  for (int y = 1; y <= life; ++y)
    for (const std::string& call : YearCalls(true, y == 1)) expected.push_back(call);
  expected.insert(expected.end(), {"Fill HourlyProfile!F6:I8765", "Write HourlyProfile!A5:I8765"});
  // With a life of 1 the Post pass's year-1 captures come before the transfer.
  for (int y = 1; y <= life; ++y)
    for (const std::string& call : YearCalls(false, y == 1, !(life == 1 && y == 1)))
      expected.push_back(call);
  for (const char* call :
       {"Fill ProFormaResults!D35:AH35", "Fill ProFormaResults!D40:AH40",
        "Fill ProFormaResults!D46:AH46", "Fill ProFormaResults!D47:AH47",
        "Write ProFormaResults!D35:AH35", "Write ProFormaResults!D40:AH40",
        "Write ProFormaResults!D46:AH46", "Write ProFormaResults!D47:AH47", "Calculate"})
    expected.push_back(call);
  for (const BatchField& field : kBatchColumns)
    if (field.harvest) expected.push_back(std::string("Read ProFormaResults!") + field.harvest);
  expected.insert(expected.end(),
                  {"Fill HourlyProfile!H6:I8765", "RestoreCalculation", "Close", "Quit"});
  return expected;
}

TEST_F(BatchRunTest, ARunsTrafficInOrderWithTwoNPlusOneRefreshes) {
  for (int life : {1, 2}) {
    SCOPED_TRACE(life);
    SetBatch({Row(12, "X", {{"NEM Generator Useful Life (Yrs)", life}})});
    // Each run as the day's first: no earlier batch's files to keep.
    fs::remove_all(Workbook().parent_path());
    app_.ClearCalls();
    out_.str("");
    int refreshes = model_->refresh_count();
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_THAT(BatchCalls(), ElementsAreArray(OneRunCalls(life)));
    // 2N + 1 for the run, and the hard recalculation before the batch's first write.
    EXPECT_EQ(model_->refresh_count() - refreshes, 2 * life + 1 + 1);
    EXPECT_TRUE(model_->automatic_calculation());
  }
  EXPECT_EQ(out_.str(),
            "Processing starts...\n"
            "12. PreLoad:  Case X & 2 projected years\n"
            "12. PostLoad: Case X & Tech Fuel Cell & 2 projected years\n"
            "Processing time: 0.0 seconds.\n");
  EXPECT_EQ(err_.str(), "");
  host::FakeSheet& inputs = model_->sheet("Inputs");
  EXPECT_EQ(inputs.Get("C8"), cells::Value("PG&E"));
  EXPECT_EQ(inputs.Get("C10"), cells::Value("Residential"));
  EXPECT_EQ(inputs.Get("C11"), cells::Value("Standard"));
  EXPECT_EQ(inputs.Get("G26"), cells::Value(0.9));
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("H6"), cells::Value(0));  // cleared after the harvest
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("G6"), cells::Value(0));  // record 0 of X: 0 kWh
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("G7"), cells::Value(1));
  EXPECT_TRUE(model_->saved_as().empty());
  EXPECT_TRUE(model_->closed());
  EXPECT_TRUE(app_.quit());

  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<XlsxCell>& row = rows[1];
  auto number = [&](size_t field) { return row.at(field).number; };
  EXPECT_EQ(row[0].text, "12");
  EXPECT_EQ(number(1), 1002);                  // IRR
  EXPECT_EQ(row[2].text, "#NUM!");             // MIRR, as the model returned it
  EXPECT_EQ(number(9), 1010);                  // LCOE
  EXPECT_EQ(number(11), 5000 - 1200);          // Yr1COS_Pre
  EXPECT_EQ(number(12), 5001);                 // Yr1COS_Post, nothing subtracted
  EXPECT_EQ(number(13), 100);                  // Yr1_TotalBill_Pre
  EXPECT_EQ(number(14), 100.125);              // Yr1_TotalBill_Post, as the model returned it
  EXPECT_EQ(number(29), kFuelCellKWh * 8760);  // Yr1_EnergyProduction, the transferred D35
  EXPECT_NEAR(number(31), kFuelCellKWh * 8760 * 0.010, 1e-6);  // D40 at 2021's 10 $/MWh
  EXPECT_EQ(number(54), 1055);                                 // Capacity_Factor
  EXPECT_EQ(number(53), 1054);                                 // Payback_Average
}

TEST_F(BatchRunTest, AHeaderOnlyBatchWritesTheFieldNamesAndClosesTheModelUnsaved) {
  SetBatch({});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(BatchCalls(), ElementsAre("Close", "Quit"));
  EXPECT_EQ(out_.str(), "Processing starts...\nProcessing time: 0.0 seconds.\n");
  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), kBatchFieldCount);
  for (size_t field = 0; field < kBatchFieldCount; ++field)
    EXPECT_EQ(rows[0][field].text, kBatchColumns[field].name);
  EXPECT_TRUE(model_->saved_as().empty());
  EXPECT_TRUE(model_->closed());
  EXPECT_TRUE(app_.quit());
}

TEST_F(BatchRunTest, CasesInOrderOfFirstAppearanceAndEmptyRowsSkipped) {
  std::vector<cells::Value> empty(headers_.size());
  Changes one_year = {{"NEM Generator Useful Life (Yrs)", 1}};
  Changes commercial = {{"NEM Generator Useful Life (Yrs)", 1}, {"Sector", "Commercial"}};
  SetBatch({Row(12, "X", one_year), empty, empty, Row(7.0, "Y", commercial), empty,
            Row("14", "X", one_year)});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "Processing starts...\n"
            "12. PreLoad:  Case X & 1 projected years\n"
            "12. PostLoad: Case X & Tech Fuel Cell & 1 projected years\n"
            "14. PreLoad:  Case X & 1 projected years\n"
            "14. PostLoad: Case X & Tech Fuel Cell & 1 projected years\n"
            "7. PreLoad:  Case Y & 1 projected years\n"
            "7. PostLoad: Case Y & Tech Fuel Cell & 1 projected years\n"
            "Processing time: 0.0 seconds.\n");
  EXPECT_EQ(model_->refresh_count(), 1 + 3 * (2 * 1 + 1));
  std::vector<std::string> calls = BatchCalls();
  // The keys and the Pre frame once per case; the profile block once more per run.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fill Inputs!C10"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write HourlyProfile!A5:I8765"), 2 + 3);
  // The three runs share one avoided-cost table (one utility, zone and life): written once.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write AvoidCosts!B1:B8761"), 1);
  EXPECT_EQ(model_->sheet("Inputs").Get("C10"), cells::Value("Commercial"));
  EXPECT_THAT(RunIDs(ReadBack(Workbook())), ElementsAre("12", "14", "7"));
}

TEST_F(BatchRunTest, ALoadShapeIdWithTwoCombinationsStopsTheBatchBeforeTheFirstRun) {
  SetBatch({Row(1, "X"), Row(2, "Y"), Row(3, "X", {{"Sector", "Commercial"}})});
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("the Load Shape ID \"X\" comes with more than one utility, "
                                    "zone and sector (row 2: "));
  EXPECT_THAT(err_.str(), HasSubstr("; row 4: \"PG&E\", \"Territory X, CZ 04\", \"Commercial\")"));
  EXPECT_THAT(BatchCalls(), ::testing::IsEmpty());
  EXPECT_EQ(out_.str(), "Processing starts...\n");
  EXPECT_FALSE(fs::exists(Workbook()));
}

TEST_F(BatchRunTest, ALifeOf20Point7Evaluates20YearsWhileC25Receives20Point7) {
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 20.7}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(model_->refresh_count(), 1 + 2 * 20 + 1);
  EXPECT_EQ(model_->sheet("Inputs").Get("C25"), cells::Value(20.7));
  EXPECT_EQ(model_->sheet("byMonthBills").Get("E6"), cells::Value(20));
  host::FakeSheet& results = model_->sheet("ProFormaResults");
  EXPECT_EQ(results.Get("W35"), cells::Value(kFuelCellKWh * 8760));  // year 20
  EXPECT_EQ(results.Get("X35"), cells::Value(0));
  EXPECT_EQ(results.Get("W47"), cells::Value(2000.12));  // 100 x 20 + 0.125, to the even cent
  EXPECT_THAT(out_.str(), HasSubstr("1. PostLoad: Case X & Tech Fuel Cell & 20 projected years\n"));
}

TEST_F(BatchRunTest, APvRunAfterAFuelCellRunOfTheSameCaseKeepsNoTraceOfIt) {
  AddPvInputs();
  Changes pv = {{"Technology Type", "Solar PV"},
                {"NEM Generator Size (kWDC)", 5},
                {"NEM Generator Useful Life (Yrs)", 1}};
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}}), Row(2, "X", pv)});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("failed"))) << out_.str();
  // Per run a Pre and a Post refresh of year 1, in order.
  ASSERT_EQ(snapshots_.size(), 4u);
  auto all = [](const std::vector<double>& column, auto test) {
    return std::all_of(column.begin(), column.end(), test);
  };
  EXPECT_TRUE(all(snapshots_[0].column_h, [](double h) { return h == 0; }));
  EXPECT_TRUE(all(snapshots_[1].column_h, [](double h) { return h == kFuelCellKWh; }));
  EXPECT_TRUE(all(snapshots_[2].column_h, [](double h) { return h == 0; }));
  const std::vector<double>& pv_column = snapshots_[3].column_h;
  EXPECT_TRUE(snapshots_[3].post);
  EXPECT_EQ(pv_column[0], 0);  // midnight
  EXPECT_TRUE(all(pv_column, [](double h) { return h >= 0 && h <= 0.8 * 5; }));
  double energy = std::accumulate(pv_column.begin(), pv_column.end(), 0.0);
  EXPECT_GT(energy, 1000 * 5);
  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][29].number, kFuelCellKWh * 8760);
  EXPECT_NEAR(rows[2][29].number, energy, 1e-6);
}

TEST_F(BatchRunTest, RunsThatCannotBeEvaluatedOrFailKeepTheirRunIdAndTheBatchGoesOn) {
  Changes one_year = {{"NEM Generator Useful Life (Yrs)", 1}};
  Changes missing_weather = {{"NEM Generator Useful Life (Yrs)", 1},
                             {"Technology Type", "Wind"},
                             {"Weather File Name", "missing.csv"}};
  Changes broken_cost = {{"NEM Generator Useful Life (Yrs)", 1}, {"preRate_1", "NO-COS"}};
  SetBatch({Row(1, "X", one_year), Row(2, "X", {{"NEM Generator Useful Life (Yrs)", "twenty"}}),
            Row(3, "X", missing_weather), Row(4, "X", broken_cost), Row(cells::Value(), "X", one_year),
            Row(5, "X", one_year)});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(
      out_.str(),
      "Processing starts...\n"
      "1. PreLoad:  Case X & 1 projected years\n"
      "1. PostLoad: Case X & Tech Fuel Cell & 1 projected years\n"
      "batchInputs row 3 (RunID 2) not evaluated: batchInputs!Q3 (NEM Generator Useful Life "
      "(Yrs)) must hold a number; it holds the text \"twenty\"\n"
      "batchInputs row 4 (RunID 3) failed: cannot open " +
          (folder_ / "_Input_WX" / "missing.csv").string() +
          ": No such file or directory\n"
          "4. PreLoad:  Case X & 1 projected years\n"
          "batchInputs row 5 (RunID 4) failed: byMonthCoS!D69 (NEM costs of year 1) must hold a "
          "number; it holds the text \"#REF!\"\n"
          "batchInputs row 6 not evaluated: batchInputs!A6 (RunID) holds empty; expected a "
          "number or digits\n"
          "5. PreLoad:  Case X & 1 projected years\n"
          "5. PostLoad: Case X & Tech Fuel Cell & 1 projected years\n"
          "Runs without results: 4 of 6 (batchInputs rows 3, 4, 5, 6)\n"
          "Processing time: 0.0 seconds.\n");
  // The missing weather file is found before the run touches the model; the broken model cell
  // after its first Calc.
  EXPECT_EQ(model_->refresh_count(), 1 + 3 + 1 + 3);

  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_THAT(RunIDs(rows), ElementsAre("1", "2", "3", "4", "", "5"));
  for (size_t r : {2, 3, 4, 5}) {
    SCOPED_TRACE(r);
    for (size_t field = 1; field < rows[r].size(); ++field)
      EXPECT_TRUE(rows[r][field].empty()) << field;
  }
  EXPECT_EQ(rows[6][29].number, kFuelCellKWh * 8760);
  EXPECT_EQ(rows[6][11].number, 3800);

  // The record holds every run in serial order with its outcome, files and Inputs cells.
  nlohmann::json record =
      nlohmann::json::parse(std::ifstream(folder_ / "_Output_Batch" / "Batch_record_20211231.json"));
  EXPECT_EQ(record["batch_workbook"], "Batch_output_20211231.xlsx");
  const nlohmann::json& runs = record["runs"];
  ASSERT_EQ(runs.size(), 6u);
  std::vector<std::string> outcomes, ids;
  for (const auto& run : runs) {
    outcomes.push_back(run["result"]["outcome"]);
    ids.push_back(run["RunID"].is_null() ? "" : run["RunID"].get<std::string>());
  }
  EXPECT_THAT(outcomes, ElementsAre("evaluated", "not evaluated", "failed", "failed",
                                    "not evaluated", "evaluated"));
  EXPECT_THAT(ids, ElementsAre("1", "2", "3", "4", "", "5"));
  EXPECT_THAT(runs[1]["result"]["reason"].get<std::string>(), HasSubstr("\"twenty\""));
  EXPECT_THAT(runs[2]["result"]["reason"].get<std::string>(),
              HasSubstr("missing.csv: No such file or directory"));
  EXPECT_EQ(runs[0]["sheet_row"], 2);
  EXPECT_EQ(runs[0]["position"], 1);
  EXPECT_EQ(runs[0]["case"], "X");
  EXPECT_EQ(runs[0]["technology"], "Fuel Cell");
  EXPECT_EQ(runs[0]["host"], "the recording test host");
  EXPECT_EQ(runs[0]["cells"]["Inputs!C25"], 1);
  EXPECT_EQ(runs[0]["cells"]["Inputs!C22"], "Fuel Cell");
  EXPECT_EQ(runs[0]["cells"]["Inputs!C8"], "PG&E");
  EXPECT_EQ(runs[2]["cells"]["Inputs!C22"], "Wind");
  EXPECT_EQ(runs[0]["rates"]["Pre"].size(), 1u);
  EXPECT_EQ(runs[3]["rates"]["Pre"][0], "NO-COS");
  EXPECT_FALSE(runs[1].contains("rates"));
  std::map<std::string, nlohmann::json> files;
  for (const auto& file : runs[2]["files"]) files[file["what"]] = file;
  EXPECT_EQ(files["the weather file"]["sha256"], "missing");
  EXPECT_EQ(files["the weather file"]["file"], "_Input_WX/missing.csv");
  EXPECT_EQ(files["the avoided-cost file"]["file"], "_Input_AC/PG&E_CZ_04_20200625.csv");
  EXPECT_EQ(files["the avoided-cost file"]["size"],
            fs::file_size(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv"));
  EXPECT_EQ(files["the avoided-cost file"]["sha256"].get<std::string>().size(), 64u);
  for (const auto& run : runs) EXPECT_GE(run["host_seconds"].get<double>(), 0) << run;
}

TEST_F(BatchRunTest, AnAvoidedCostFileIsReadOncePerUtilityZoneAndLife) {
  // The file goes away during the first run: the second run of the same life still gets its
  // prices, a run of another life has to read the file and fails. (The first refresh is the
  // hard recalculation before the batch's first write, before any run has read the file.)
  model_->on_refresh = [this, refresh = model_->on_refresh](host::FakeWorkbook& m) {
    if (m.refresh_count() > 1) fs::remove(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv");
    refresh(m);
  };
  SetBatch({Row(1, "X"), Row(2, "X"), Row(3, "X", {{"NEM Generator Useful Life (Yrs)", 3}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("\nbatchInputs row 4 (RunID 3) failed: "));
  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[2][31].number, kFuelCellKWh * 8760 * 0.010, 1e-6);
  EXPECT_EQ(rows[3].size(), 1u);  // its RunID alone
  std::vector<std::string> calls = BatchCalls();
  // The second run finds the first run's table in AvoidCosts and does not write it again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write AvoidCosts!B1:C8761"), 1);
}

TEST_F(BatchRunTest, WithFullRecalculationEveryRefreshIsHardAndTheResultsAreTheSame) {
  SetBatch({Row(12, "X", {{"NEM Generator Useful Life (Yrs)", 2}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  std::vector<std::vector<XlsxCell>> changed = ReadBack(Workbook());
  std::vector<std::string> calls = BatchCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Calculate"), 2 * 2 + 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RefreshAll"), 1);
  // A rate the model already holds is not written again: once a pass.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fill byMonthBills!E4"), 2);

  app_.ClearCalls();
  ASSERT_EQ(Run(std::nullopt, nullptr, Recalc::kFull), 0) << err_.str();
  calls = BatchCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Calculate"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RefreshAll"), 1 + 2 * 2 + 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fill byMonthBills!E4"), 2 * 2);
  EXPECT_TRUE(model_->automatic_calculation());
  EXPECT_EQ(ReadBack(Workbook()), changed);
}

TEST_F(BatchRunTest, ABatchEndedByAFailureStillRestoresTheCalculation) {
  // The model stays open in the user's spreadsheet application after a failure: it must not
  // be left in manual calculation.
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}}),
            Row(2, "X", {{"NEM Generator Useful Life (Yrs)", 1}, {"postRate_1", "BROKEN"}})});
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("the office went away"));
  EXPECT_TRUE(model_->automatic_calculation());
  EXPECT_EQ(app_.calls().back(), "RestoreCalculation");
}

TEST_F(BatchRunTest, AHarvestedFieldThatIsNoNumberIsLeftEmptyAndReported) {
  harvest_changes_ = {{"M29", "#DIV/0!"}, {"M30", "12.5"}, {"M28", "n/a"}};
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("\nbatchInputs row 2 (RunID 1): LCOE (ProFormaResults!M29) "
                                    "holds the text \"#DIV/0!\", not a number; the batch workbook "
                                    "leaves it empty\n"));
  std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
  EXPECT_EQ(rows[1][8].text, "n/a");  // User Defined Ratio, as returned
  EXPECT_TRUE(rows[1][9].empty());
  EXPECT_EQ(rows[1][10].kind, XlsxCell::Kind::kNumber);
  EXPECT_EQ(rows[1][10].number, 12.5);
}

TEST_F(BatchRunTest, AHostFailureEndsTheBatchAfterSavingTheFinishedRows) {
  Changes one_year = {{"NEM Generator Useful Life (Yrs)", 1}};
  Changes broken = {{"NEM Generator Useful Life (Yrs)", 1}, {"postRate_1", "BROKEN"}};
  SetBatch({Row(1, "X", one_year), Row(2, "X", broken), Row(3, "X", one_year)});
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("the office went away; the result rows of the 1 run before "
                                    "the failure are in " +
                                    Workbook("Batch_output_20211231_incomplete.xlsx").string()));
  EXPECT_THAT(RunIDs(ReadBack(Workbook("Batch_output_20211231_incomplete.xlsx"))),
              ElementsAre("1"));
  EXPECT_FALSE(fs::exists(Workbook()));
  EXPECT_FALSE(model_->closed());
  EXPECT_FALSE(app_.quit());
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("3. PreLoad")));
}

using BatchRunDeathTest = BatchRunTest;

TEST_F(BatchRunDeathTest, AHostThatStopsAnsweringEndsTheProgramAfterSavingTheFinishedRows) {
  // A plain fork, so that the dying program writes into this test's folder; the watchdog's
  // thread starts only in the child.
  GTEST_FLAG_SET(death_test_style, "fast");
  Changes one_year = {{"NEM Generator Useful Life (Yrs)", 1}};
  Changes hangs = {{"NEM Generator Useful Life (Yrs)", 2}, {"postRate_2", "HANG"}};
  SetBatch({Row(1, "X", one_year), Row(2, "X", one_year), Row(3, "X", hangs), Row(4, "X", one_year)});
  EXPECT_EXIT(Run(std::chrono::milliseconds(300), &std::cerr), ::testing::ExitedWithCode(1),
              "^Error during the Post pass, year 2 of batchInputs row 4 \\(RunID 3\\) of case X: "
              "the spreadsheet host has not answered Calculate within 0\\.3 seconds; the "
              "program ends; the result rows of the 2 runs before the failure are in .*"
              "Batch_output_20211231_incomplete\\.xlsx");
  EXPECT_THAT(RunIDs(ReadBack(Workbook("Batch_output_20211231_incomplete.xlsx"))),
              ElementsAre("1", "2"));
  EXPECT_FALSE(fs::exists(Workbook()));
}

TEST_F(BatchRunTest, ABatchWorkbookThatCannotBeWrittenGoesUnderItsNameWithTheTimeOfWriting) {
  fs::create_directories(Workbook() / "a folder in the workbook's place");
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(),
              HasSubstr("The batch workbook could not be written (cannot write the report " +
                        Workbook().string() + ": a folder of that name stands in its place)"));
  std::smatch written;
  std::string console = out_.str();
  ASSERT_TRUE(std::regex_search(console, written,
                                std::regex("\\); the results are in (.*Batch_output_20211231_"
                                           "([0-9]{6})\\.xlsx)\n")))
      << console;
  EXPECT_EQ(fs::path(written[1].str()), Workbook("Batch_output_20211231_" + written[2].str() + ".xlsx"));
  EXPECT_THAT(RunIDs(ReadBack(Workbook(fs::path(written[1].str()).filename().string()))),
              ElementsAre("1"));
  // The record and charts beside it carry the same time.
  EXPECT_TRUE(fs::exists(Workbook("Batch_record_20211231_" + written[2].str() + ".json")));
  EXPECT_TRUE(model_->closed());
  EXPECT_TRUE(app_.quit());
}

// Sets the time `path` was last written to today at 09:30:15.
std::tm WrittenAt093015(const fs::path& path) {
  std::tm when = LocalTime(std::chrono::system_clock::now());
  when.tm_hour = 9, when.tm_min = 30, when.tm_sec = 15, when.tm_isdst = -1;
  auto time = std::chrono::system_clock::from_time_t(std::mktime(&when));
  fs::last_write_time(path, fs::file_time_type::clock::from_sys(time));
  return LocalTime(time);
}

TEST_F(BatchRunTest, ASecondBatchOfTheDayKeepsTheFirstsWorkbookRecordAndChartsUnderOneTime) {
  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  const std::string names[] = {"Batch_output_20211231.xlsx", "Batch_record_20211231.json",
                               "Batch_charts_20211231.xlsx"};
  const std::string kept[] = {"Batch_output_20211231_093015.xlsx",
                              "Batch_record_20211231_093015.json",
                              "Batch_charts_20211231_093015.xlsx"};
  // The record and charts written a little after the workbook go under its time.
  WrittenAt093015(Workbook(names[0]));
  for (const std::string& name : names) ASSERT_TRUE(fs::exists(Workbook(name))) << name;

  SetBatch({Row(1, "X", {{"NEM Generator Useful Life (Yrs)", 1}}),
            Row(2, "X", {{"NEM Generator Useful Life (Yrs)", 1}})});
  out_.str("");
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(RunIDs(ReadBack(Workbook(kept[0]))), ElementsAre("1"));
  EXPECT_THAT(RunIDs(ReadBack(Workbook(names[0]))), ElementsAre("1", "2"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fs::exists(Workbook(kept[i]))) << kept[i];
    EXPECT_THAT(out_.str(), HasSubstr("The earlier " + Workbook(names[i]).string() +
                                      " is kept as " + kept[i] + "\n"));
  }
  std::ifstream record(Workbook(kept[1]));
  EXPECT_EQ(nlohmann::json::parse(record)["runs"].size(), 1u);
}

TEST_F(BatchRunTest, ALoadShapeWithoutRecordsInTheLoadYearLeavesItsRunsWithoutResults) {
  SetBatch(
      {Row(1, "Z", {{"Utility", "SCE"}}), Row(2, "X", {{"NEM Generator Useful Life (Yrs)", 1}})});
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("batchInputs row 2 (RunID 1) not evaluated: " +
                                    (folder_ / "_InputLoadShapes.xlsx").string() +
                                    " holds no record of the Load Shape ID \"Z\" on an hour of "
                                    "2021, the load year"));
  std::vector<std::string> calls = BatchCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fill Inputs!C8"), 1);  // case Z wrote nothing
  EXPECT_THAT(RunIDs(ReadBack(Workbook())), ElementsAre("1", "2"));
}

}  // namespace
}  // namespace corvatel
