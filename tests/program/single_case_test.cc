// A single case end to end against the recording fake host: the workbook traffic in order,
// the captures, the pro-forma rows, the model copy and the reports.
#include "run/single_case.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/run_program.h"
#include "generation/wind.h"
#include "host/fake_workbook.h"
#include "io/earlier_outputs.h"
#include "io/xlsx_reader.h"
#include "run/annual_evaluation.h"
#include "io/sha256.h"
#include "tests/support/load_shape_fixture.h"
#include "tests/support/fake_model.h"
#include "tests/support/fake_program_services.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::Block;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class SingleCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-single-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "_Input_AC");
    testing::FixtureRows shapes = {testing::LoadShapeHeader()};
    testing::FixtureRows records = testing::HourlyRecords("L1", 2021, 8760);
    shapes.insert(shapes.end(), records.begin(), records.end());
    testing::WriteXlsx(folder_ / "_InputLoadShapes.xlsx", {{"IntervalData", shapes}});
    // Avoided costs of 2021 to 2051 in $/MWh: 10 + year offset in every hour.
    std::ofstream prices(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv");
    prices << "\"Avoided costs, $/MWh\"\nHour";
    for (int y = 2021; y <= 2051; ++y) prices << "," << y;
    prices << "\n";
    for (int k = 0; k < 8760; ++k) {
      prices << k;
      for (int y = 2021; y <= 2051; ++y) prices << ",\"$" << 10 + (y - 2021) << ".00\"";
      prices << "\n";
    }
    prices.close();

    model_ = &testing::AddFakeModel(app_, (folder_ / "Corvatel_Model.xlsm").string(), "N");
    host::FakeSheet& inputs = model_->sheet("Inputs");
    inputs.Set("C8", "PG&E");
    inputs.Set("C9", "Territory X, CZ 04");
    inputs.Set("C5", "L1");
    inputs.Set("C22", "Fuel Cell");
    inputs.Set("L5", "Case A");
    inputs.Set("C23", 100);
    inputs.Set("C28", 0.0);
    inputs.Set("G26", 0.9);
    SetLife(2);
    // The model's stand-in: the bill is 100 per year number, plus 0.125 on the post rate; the
    // cost-of-service table holds 1200 NEM costs in D69 and a total of 5000 in E71.
    model_->on_refresh = [](host::FakeWorkbook& m) {
      host::FakeSheet& bills = m.sheet("byMonthBills");
      double year = bills.Get("E6").number();
      bills.Set("F126", 100 * year + (bills.Get("E4") == cells::Value("POST") ? 0.125 : 0.0));
      bills.Set("B104", "Month");
      bills.Set("F105", 100 * year);
      host::FakeSheet& cos = m.sheet("byMonthCoS");
      cos.Set("A44", "Month");
      cos.Set("D69", 1200);
      cos.Set("E71", 5000);
      cos.Set("E70", 7);
    };
  }
  void TearDown() override { fs::remove_all(folder_); }

  void SetLife(int life, int slots = 31) {
    host::FakeSheet& inputs = model_->sheet("Inputs");
    inputs.Set("C25", life);
    inputs.Set("B17", "Non-DER Baseline Rate");
    inputs.Set("B18", "NEM DER Rate");
    for (int slot = 1; slot <= 31; ++slot) {
      std::string column = cells::ColumnLetters(2 + slot);
      bool filled = slot <= slots;
      inputs.Set(column + "16", filled ? cells::Value(slot) : cells::Value());
      inputs.Set(column + "17", filled ? cells::Value("PRE") : cells::Value());
      inputs.Set(column + "18", filled ? cells::Value("POST") : cells::Value());
    }
  }

  int Run(Engine engine = Engine::kOffice) {
    testing::FakeProgramServices services(out_, err_, app_, "20211231");
    ProgramSettings settings;
    settings.engine = engine;
    return RunProgram(services, settings);
  }

  // The calls after start-up's reads, with the Inputs reads left out.
  std::vector<std::string> RunCalls() {
    std::vector<std::string> calls;
    bool started = false;
    for (const std::string& call : app_.calls()) {
      started = started || call.rfind("Write AvoidCosts", 0) == 0;
      if (started) calls.push_back(call);
    }
    return calls;
  }

  fs::path folder_;
  host::FakeApplication app_;
  host::FakeWorkbook* model_ = nullptr;
  std::ostringstream out_, err_;
};

// E4 only where the rate changes: a pass's first year, the rates of these cases being the same
// every year.
std::vector<std::string> YearCalls(bool first, bool last, bool pre) {
  std::vector<std::string> calls;
  if (first) calls.push_back("Fill byMonthBills!E4");
  calls.insert(calls.end(), {"Fill byMonthBills!E6", "Calculate", "Read byMonthBills!F126"});
  if (first && pre) calls.insert(calls.end(), {"Read byMonthCoS!D69", "Read byMonthCoS!E71"});
  if (first) calls.insert(calls.end(), {"Read byMonthBills!B104:P126", "Read byMonthCoS!A44:P71"});
  if (last) calls.push_back("Read byMonthBills!B104:P126");
  return calls;
}

TEST_F(SingleCaseTest, TheWorkbookTrafficOfAFuelCellCaseInOrder) {
  ASSERT_EQ(Run(), 0) << err_.str();
  std::vector<std::string> expected = {"Write AvoidCosts!B1:C8761", "Write HourlyProfile!A5:I8765"};
  for (int y = 1; y <= 2; ++y)
    for (const std::string& call : YearCalls(y == 1, y == 2, true)) expected.push_back(call);
  expected.push_back("Write HourlyProfile!A5:I8765");
  for (int y = 1; y <= 2; ++y)
    for (const std::string& call : YearCalls(y == 1, y == 2, false)) expected.push_back(call);
  for (const char* call : {"Fill ProFormaResults!D35:AH35", "Fill ProFormaResults!D40:AH40",
                           "Fill ProFormaResults!D46:AH46", "Fill ProFormaResults!D47:AH47",
                           "Write ProFormaResults!D35:AH35", "Write ProFormaResults!D40:AH40",
                           "Write ProFormaResults!D46:AH46", "Write ProFormaResults!D47:AH47"})
    expected.push_back(call);
  fs::path copy = folder_ / "_Output_Model" / "Case A_Model_output_20211231.xlsm";
  expected.insert(expected.end(),
                  {"RestoreCalculation", "SaveAs " + copy.string(), "Close", "Quit"});
  EXPECT_THAT(RunCalls(), ElementsAreArray(expected));
  // Two refreshes a pass year, and the hard recalculation before the first write.
  EXPECT_EQ(model_->refresh_count(), 4 + 1);
  EXPECT_TRUE(model_->automatic_calculation());

  EXPECT_EQ(out_.str(),
            "Processing starts...\n"
            "LoadID & PreRate & Year: L1  PRE  1\n"
            "LoadID & PreRate & Year: L1  PRE  2\n"
            "LoadID & PostRate & Year & Tech: L1  POST  1  Fuel Cell\n"
            "LoadID & PostRate & Year & Tech: L1  POST  2  Fuel Cell\n"
            "Processing time: 0.0 seconds.\n");

  // A fuel cell of 100 kW at 0.9 gives 90 kWh in each of the 8760 hours.
  host::FakeSheet& results = model_->sheet("ProFormaResults");
  EXPECT_EQ(results.Get("D35"), cells::Value(90.0 * 8760));
  EXPECT_EQ(results.Get("E35"), cells::Value(90.0 * 8760));
  EXPECT_NEAR(results.Get("D40").number(), 90.0 * 8760 * 0.010, 1e-6);  // 2021 prices
  EXPECT_NEAR(results.Get("E40").number(), 90.0 * 8760 * 0.011, 1e-6);  // 2022 prices
  EXPECT_EQ(results.Get("F35"), cells::Value(0));
  // The balances go in rounded to the even cent: 100.125 -> 100.12, 200.125 -> 200.12.
  EXPECT_EQ(results.Get("D46"), cells::Value(100));
  EXPECT_EQ(results.Get("D47"), cells::Value(100.12));
  EXPECT_EQ(results.Get("E47"), cells::Value(200.12));
  EXPECT_EQ(results.Get("AH47"), cells::Value(0));
  // The Post profile carries the fuel cell's output in column H.
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("H6"), cells::Value(90));
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("H5"), cells::Value("NEM_kWh"));
  EXPECT_EQ(model_->saved_as(), std::vector<std::string>{copy.string()});
  EXPECT_TRUE(model_->closed());
  EXPECT_TRUE(app_.quit());
}

TEST_F(SingleCaseTest, ReportsHoldTheCapturesWithTheCostOfServiceAdjusted) {
  ASSERT_EQ(Run(), 0) << err_.str();
  XlsxWorkbook bills(folder_ / "_Output_Brevant" / "Case A_Brevant_output_20211231.xlsx");
  EXPECT_THAT(bills.SheetNames(),
              ElementsAre("CalcPreTab1", "CalcPreTabLast", "CalcPostTab1", "CalcPostTabLast"));
  auto cell = [](const XlsxWorkbook& book, const std::string& sheet, int row, int column) {
    XlsxCell found;
    book.ReadSheet(sheet, [&](int r, const std::vector<XlsxCell>& cells) {
      if (r == row && column <= static_cast<int>(cells.size())) found = cells[column - 1];
    });
    return found;
  };
  EXPECT_EQ(cell(bills, "CalcPreTabLast", 2, 5).number, 200);  // year 2's F105
  EXPECT_EQ(cell(bills, "CalcPreTab1", 2, 5).number, 100);
  XlsxWorkbook cost(folder_ / "_Output_COS" / "Case A_CoS_output_20211231.xlsx");
  EXPECT_THAT(cost.SheetNames(), ElementsAre("CoSPreTab1", "CoSPostTab1"));
  // Model rows 69 and 71 are sheet rows 26 and 28: D69 becomes 0, E71 5000 - 1200.
  EXPECT_EQ(cell(cost, "CoSPreTab1", 26, 4).number, 0);
  EXPECT_EQ(cell(cost, "CoSPreTab1", 28, 5).number, 3800);
  EXPECT_EQ(cell(cost, "CoSPostTab1", 26, 4).number, 1200);
  EXPECT_EQ(cell(cost, "CoSPostTab1", 28, 5).number, 5000);
  EXPECT_TRUE(cell(cost, "CoSPreTab1", 28, 6).empty());
}

TEST_F(SingleCaseTest, ALifeOfOneTakesBothCapturesAfterTheSameCalc) {
  SetLife(1);
  ASSERT_EQ(Run(), 0) << err_.str();
  std::vector<std::string> calls = RunCalls();
  std::vector<std::string> pre = YearCalls(true, true, true);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 2 + pre.size()), pre);
  EXPECT_EQ(model_->refresh_count(), 1 + 2);
  EXPECT_EQ(model_->sheet("ProFormaResults").Get("E35"), cells::Value(0));
}

TEST_F(SingleCaseTest, OnlyTheFirstNSlotsOfAFullScheduleAreUsed) {
  SetLife(20, 31);
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(model_->refresh_count(), 1 + 40);
  host::FakeSheet& results = model_->sheet("ProFormaResults");
  EXPECT_EQ(results.Get("W35"), cells::Value(90.0 * 8760));  // year 20
  for (const char* cell : {"X35", "AH35", "X46", "AH47", "X40"})
    EXPECT_EQ(results.Get(cell), cells::Value(0)) << cell;
}

TEST_F(SingleCaseTest, TheProgramsOwnEngineRunsASingleCaseAndSavesItsModelCopy) {
  SetLife(2);
  app_.ClearCalls();
  EXPECT_EQ(Run(Engine::kNative), 0) << err_.str();
  EXPECT_THAT(app_.calls(), ::testing::Contains(::testing::StartsWith("SaveAs ")));
  // The engine's results are current from its first calculation on: no hard recalculation.
  EXPECT_THAT(app_.calls(), ::testing::Not(::testing::Contains("RefreshAll")));
  EXPECT_THAT(app_.calls(), ::testing::Contains("Calculate"));
}

TEST_F(SingleCaseTest, AScheduleThatDoesNotFitTheLifeIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::function<void(host::FakeSheet&)> spoil;
    const char* message;
  };
  std::vector<Case> cases = {
      {[](host::FakeSheet& s) { s.Set("D16", 3); },
       "Inputs!D16 (year number of slot 2) holds the number 3; the first 2 slots must number"},
      {[](host::FakeSheet& s) { s.Set("B18", "NEM DER rate"); },
       "must be exactly \"Non-DER Baseline Rate\" and \"NEM DER Rate\""},
      {[](host::FakeSheet& s) { s.Set("D18", cells::Value()); },
       "Inputs!D18 (NEM DER Rate, year 2) holds empty; expected a rate name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetLife(2);
    c.spoil(model_->sheet("Inputs"));
    app_.ClearCalls();
    err_.str("");
    EXPECT_EQ(Run(), 1);
    EXPECT_THAT(err_.str(), HasSubstr(c.message));
    EXPECT_TRUE(RunCalls().empty());
  }
}

TEST_F(SingleCaseTest, AWindCaseMeetsEveryHourOfALoadYearOtherThan2020) {
  // Weather record k holds a speed of k mod 12 m/s, measured at the hub (2 m).
  {
    fs::create_directories(folder_ / "_Input_WX");
    std::ofstream wind(folder_ / "_Input_WX" / "wind.csv");
    wind << "Date,HH:MM,Wind Speed {m/s}\n";
    for (int k = 0; k < 8760; ++k) wind << "01/01/2019,00:00," << k % 12 << "\n";
  }
  host::FakeSheet& inputs = model_->sheet("Inputs");
  inputs.Set("C22", "Wind");
  inputs.Set("G33", 2.0);
  inputs.Set("O5", "wind.csv");
  ASSERT_EQ(Run(), 0) << err_.str();
  double expected = 0;
  for (int k = 0; k < 8760; ++k) expected += *WindPowerkW(k % 12, 100);
  host::FakeSheet& results = model_->sheet("ProFormaResults");
  EXPECT_NEAR(results.Get("D35").number(), expected, 1e-6);  // the load year is 2021
  EXPECT_NEAR(results.Get("E35").number(), expected, 1e-6);
  EXPECT_EQ(model_->sheet("HourlyProfile").Get("H10"), cells::Value(*WindPowerkW(4, 100)));
}

// A PV + storage case: the example's San Jose weather and the module's SAPM parameters.
TEST_F(SingleCaseTest, TheRecordTiesTheReportToItsInputsAndProgram) {
  ASSERT_EQ(Run(), 0) << err_.str();
  fs::path path = folder_ / "_Output_Brevant" / "Case A_Record_20211231.json";
  auto read = [&] {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
  };
  nlohmann::json record = read();
  EXPECT_THAT(record["program"].get<std::string>(), ::testing::StartsWith("corvatel "));
  EXPECT_EQ(record["host"], "the recording test host");
  EXPECT_EQ(record["result"]["outcome"], "evaluated");
  EXPECT_EQ(record["cells"]["Inputs!C5"], "L1");
  EXPECT_EQ(record["cells"]["Inputs!G26"], 0.9);
  EXPECT_EQ(record["cells"]["Inputs!C22"], "Fuel Cell");
  std::map<std::string, std::string> sha;
  for (const auto& file : record["files"]) sha[file["file"]] = file["sha256"];
  EXPECT_EQ(sha, (std::map<std::string, std::string>{
                     {"Corvatel_Model.xlsm", "missing"},  // the fake host has no file
                     {"_InputLoadShapes.xlsx", FileSha256(folder_ / "_InputLoadShapes.xlsx")},
                     {"_Input_AC/PG&E_CZ_04_20200625.csv",
                      FileSha256(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv")}}));

  // A changed input file changes its checksum in the next record, and only its own.
  std::ofstream(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv", std::ios::app) << "\n";
  ASSERT_EQ(Run(), 0) << err_.str();
  nlohmann::json again = read();
  EXPECT_NE(again["files"][2]["sha256"], record["files"][2]["sha256"]);
  EXPECT_EQ(again["files"][1]["sha256"], record["files"][1]["sha256"]);
}

// Sets the time `path` was last written to today at 09:30:15.
std::tm WrittenAt093015(const fs::path& path) {
  std::tm when = LocalTime(std::chrono::system_clock::now());
  when.tm_hour = 9, when.tm_min = 30, when.tm_sec = 15, when.tm_isdst = -1;
  auto time = std::chrono::system_clock::from_time_t(std::mktime(&when));
  fs::last_write_time(path, fs::file_time_type::clock::from_sys(time));
  return LocalTime(time);
}

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SingleCaseTest, ASecondRunOfTheDayKeepsTheFirstRunsOutputsUnderTheTimeTheyWereWritten) {
  ASSERT_EQ(Run(), 0) << err_.str();
  // The recording host writes no model copy: a file stands in for the first run's.
  fs::path copy = folder_ / "_Output_Model" / "Case A_Model_output_20211231.xlsm";
  fs::create_directories(copy.parent_path());
  std::ofstream(copy) << "the first run's model copy";
  const fs::path outputs[] = {
      copy,
      folder_ / "_Output_Brevant" / "Case A_Brevant_output_20211231.xlsx",
      folder_ / "_Output_COS" / "Case A_CoS_output_20211231.xlsx",
      folder_ / "_Output_Brevant" / "Case A_Charts_20211231.xlsx",
      folder_ / "_Output_Brevant" / "Case A_Record_20211231.json",
  };
  std::map<fs::path, std::string> first;
  std::tm when{};
  for (const fs::path& output : outputs) {
    ASSERT_TRUE(fs::exists(output)) << output;
    first[output] = Content(output);
    when = WrittenAt093015(output);
  }

  out_.str("");
  ASSERT_EQ(Run(), 0) << err_.str();
  for (const fs::path& output : outputs) {
    fs::path kept = TimedName(output, when);
    EXPECT_EQ(kept.filename().string().find("_093015."), output.stem().string().size());
    EXPECT_EQ(Content(kept), first[output]) << kept;
    EXPECT_THAT(out_.str(), HasSubstr("The earlier " + output.string() + " is kept as " +
                                      kept.filename().string() + "\n"));
    if (output != copy) EXPECT_TRUE(fs::exists(output)) << output;
  }
  std::ifstream record(outputs[4]);
  EXPECT_EQ(nlohmann::json::parse(record)["result"]["outcome"], "evaluated");
}

class StorageCaseTest : public SingleCaseTest {
 protected:
  void SetUp() override {
    SingleCaseTest::SetUp();
    fs::create_directories(folder_ / "_Input_WX");
    fs::copy_file(fs::path(EXAMPLE_FOLDER) / "_Input_WX" / "SYN_SanJose_2019.csv",
                  folder_ / "_Input_WX" / "SYN_SanJose_2019.csv");
    testing::FixtureRows module = {{std::string("Index"), std::string("Canadian_Solar_CS5P_220M___2009_")}};
    std::ifstream csv(PV_MODULE_CSV);
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
      size_t comma = line.find(',');
      std::string name = line.substr(0, comma), value = line.substr(comma + 1);
      char* end = nullptr;
      double number = std::strtod(value.c_str(), &end);
      module.push_back({name, end && *end == '\0' && !value.empty() ? testing::FixtureCell(number)
                                                                      : testing::FixtureCell(value)});
    }
    testing::WriteXlsx(folder_ / "_Input_WX" / "PV_SandiaMod.xlsx", {{"Modules", module}});
    Block grid;
    for (const char* season : {"Summer", "Winter"})
      for (const char* day : {"Weekday", "Weekend", "Holiday"}) {
        std::vector<cells::Value> row = {"POST", season, day};
        for (int hour = 0; hour < 24; ++hour) row.push_back(hour >= 16 && hour < 21 ? "On" : "Off");
        grid.push_back(row);
      }
    model_->sheet("Rates_Hours").SetBlock("D3", grid);
    host::FakeSheet& inputs = model_->sheet("Inputs");
    for (const auto& [cell, value] : std::vector<std::pair<const char*, cells::Value>>{
             {"C22", "Solar PV + Storage"}, {"C23", 5.0}, {"G22", 20.0}, {"G23", 180.0},
             {"O5", "SYN_SanJose_2019.csv"}, {"C34", 13.5}, {"C35", 5.0}, {"C36", 0.9},
             {"C38", "No"}, {"C39", "TOU Arbitrage"}})
      inputs.Set(cell, value);
  }
};

TEST_F(StorageCaseTest, EachPostYearWritesTheBatteryFlowBeforeItsRefresh) {
  ASSERT_EQ(Run(), 0) << err_.str();
  std::vector<std::string> calls = RunCalls();
  auto post = std::find(calls.begin() + 3, calls.end(), "Write HourlyProfile!A5:I8765");
  ASSERT_NE(post, calls.end());
  std::vector<std::string> year = {"Write HourlyProfile!I5:I8765", "Fill byMonthBills!E4",
                                   "Fill byMonthBills!E6", "Calculate", "Read byMonthBills!F126"};
  EXPECT_EQ(std::vector<std::string>(post + 1, post + 1 + year.size()), year);
  // Arbitrage moves energy into the evening: some hours charge, some discharge, and the
  // delivered energy is the generation less the losses of the round trip.
  host::FakeSheet& profile = model_->sheet("HourlyProfile");
  double charged = 0, discharged = 0;
  for (int row = 6; row <= 8765; ++row) {
    double flow = profile.Get(row, 9).number();
    (flow > 0 ? charged : discharged) += flow;
  }
  EXPECT_GT(charged, 0);
  EXPECT_LT(discharged, 0);
  double energy = model_->sheet("ProFormaResults").Get("D35").number();
  EXPECT_NEAR(energy, 7183.0 - charged - discharged, 20.0);
}

TEST_F(StorageCaseTest, AnUnknownOperatingModeLeavesTheBatteryIdleButStillWritesColumnI) {
  model_->sheet("Inputs").Set("C39", "Peak Shaving");
  ASSERT_EQ(Run(), 0) << err_.str();
  std::vector<std::string> calls = RunCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write HourlyProfile!I5:I8765"), 2);
  host::FakeSheet& profile = model_->sheet("HourlyProfile");
  for (int row = 6; row <= 8765; ++row) ASSERT_EQ(profile.Get(row, 9), cells::Value(0)) << row;
  EXPECT_NEAR(model_->sheet("ProFormaResults").Get("D35").number(), 7183.0, 20.0);
}

TEST_F(StorageCaseTest, AnIntervalLengthOfZeroStopsTheRunWithAClearMessage) {
  model_->sheet("byMonthBills").Set("D5", 0);
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("byMonthBills!D5 (interval length, minutes) holds the number 0"));
}

TEST(RoundingTest, HalvesGoToTheEvenCent) {
  struct Case {
    double value, rounded;
  };
  for (const Case& c : {Case{100.125, 100.12}, Case{100.375, 100.38}, Case{100.1250001, 100.13},
                        Case{-2.5, -2.5}, Case{0.005, 0.01}, Case{1234.5649, 1234.56}}) {
    EXPECT_EQ(RoundToCentHalfEven(c.value), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace corvatel
