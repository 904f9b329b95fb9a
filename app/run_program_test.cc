#include "app/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "host/decorated_host.h"
#include "host/fake_workbook.h"
#include "run/processing_time.h"
#include "run/recalculation.h"
#include "run/single_case_inputs.h"
#include "tests/support/environment.h"
#include "tests/support/fake_model.h"
#include "tests/support/fake_program_services.h"
#include "tests/support/load_shape_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::Block;
using host::FakeApplication;
using host::FakeWorkbook;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FixtureRows;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr auto& kSheets = testing::kModelSheets;

// A host that stops answering at one call, like an office that hangs.
class HangingApplication : public host::DecoratedApplication {
 public:
  HangingApplication(host::Application& inner, std::string hang_at)
      : DecoratedApplication(inner), hang_at_(std::move(hang_at)) {}

 protected:
  void Around(const host::HostCall& what, const std::function<void()>& call) override {
    if (what.Describe() == hang_at_) std::this_thread::sleep_for(std::chrono::hours(1));
    call();
  }

 private:
  std::string hang_at_;
};

// The calls that attach to the model and its nine sheets.
std::vector<std::string> AttachCalls() {
  std::vector<std::string> calls = {"Workbook Corvatel_Model.xlsm"};
  for (const char* sheet : kSheets) calls.push_back(std::string("Sheet ") + sheet);
  calls.push_back("FullName");
  return calls;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string owner = testing::FolderOwner(!GTEST_FLAG_GET(internal_run_death_test).empty());
    folder_ = fs::temp_directory_path() /
              ("corvatel-startup-" + owner + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    model_ = &testing::AddFakeModel(app_, (folder_ / "Corvatel_Model.xlsm").string(), "N");
    model_->sheet("batchInputs").Set("A1", "RunID");
    SetFuelCellCase();
    FixtureRows shapes = {testing::LoadShapeHeader()};
    for (const char* id : {"RES_01", "RES_02"}) {
      FixtureRows records =
          testing::HourlyRecords(id, std::string(id) == "RES_01" ? 2020 : 2021, 48);
      shapes.insert(shapes.end(), records.begin(), records.end());
    }
    testing::WriteXlsx(folder_ / "_InputLoadShapes.xlsx", {{"IntervalData", shapes}});
  }
  void TearDown() override { fs::remove_all(folder_); }

  void SetFuelCellCase() {
    host::FakeSheet& inputs = model_->sheet("Inputs");
    inputs.Set("C8", "SDG&E");
    inputs.Set("C9", "Coastal 10");
    inputs.Set("C5", "RES_01");
    inputs.Set("C25", 20.7);
    inputs.Set("B17", "Non-DER Baseline Rate");
    inputs.Set("B18", "NEM DER Rate");
    inputs.Set("C22", "Fuel Cell");
    inputs.Set("L5", "Case A");
    inputs.Set("C23", 100);
    inputs.Set("C28", 0.005);
    inputs.Set("G26", 0.9);
    for (const char* cell : {"G22", "G23", "O5", "C34", "C35", "C36", "C38", "C39", "G33"})
      inputs.Set(cell, "not for this technology");
  }

  // Runs the whole program against the fake host; returns its exit status.
  int Run() {
    testing::FakeProgramServices services(out_, err_to_ ? *err_to_ : err_, app_, "20200625");
    services.attach = [this] {
      if (hang_at_ == "Attach") std::this_thread::sleep_for(std::chrono::hours(1));
      if (!hang_at_.empty())
        return std::unique_ptr<host::Application>(
            std::make_unique<HangingApplication>(app_, hang_at_));
      return std::unique_ptr<host::Application>(
          std::make_unique<host::ForwardingApplication>(app_));
    };
    services.clock = [this] {
      double now = clock_;
      clock_ += clock_step_;
      return now;
    };
    int status = RunProgram(services, {host_timeout_});
    pauses_ = services.pauses;
    return status;
  }

  fs::path folder_;
  FakeApplication app_;
  FakeWorkbook* model_ = nullptr;
  std::ostringstream out_, err_;
  double clock_ = 100;
  double clock_step_ = 0;
  std::vector<long> pauses_;
  std::optional<std::chrono::milliseconds> host_timeout_;
  std::string hang_at_;             // the call at which the host stops answering
  std::ostream* err_to_ = nullptr;  // instead of err_
};

TEST_F(StartUpTest, SingleCaseReadsTheInputsCellsAndNoBatchBlock) {
  RunContext context;
  StartUp(context, app_);
  std::vector<std::string> expected = AttachCalls();
  for (const char* call : {"Read Lookups!Q2", "Read Rates_Hours!D2:AD1000", "Read byMonthBills!D5",
                           "Read Inputs!C8", "Read Inputs!C9", "Read Inputs!C5", "Read Inputs!C25",
                           "Read Inputs!B16:AG18", "Read Inputs!C22", "Read Inputs!L5",
                           "Read Inputs!C23", "Read Inputs!C28", "Read Inputs!G26"})
    expected.push_back(call);
  EXPECT_THAT(app_.calls(), ElementsAreArray(expected));

  EXPECT_EQ(context.data_folder, folder_.string());
  EXPECT_EQ(context.BatchMode, "N");
  EXPECT_EQ(context.IntvlLength, cells::Value(60));
  EXPECT_EQ(context.tou_block.size(), 999u);
  EXPECT_EQ(context.tou_block[0].size(), 27u);
  EXPECT_EQ(context.tou_block[0][0], cells::Value("RateName"));
  EXPECT_TRUE(context.batch_block.empty());
  EXPECT_EQ(context.Utility, "SDG&E");
  EXPECT_EQ(context.CZ, "10");
  EXPECT_EQ(context.LoadID, "RES_01");
  EXPECT_EQ(context.nYear, 20);
  EXPECT_EQ(context.rate_schedule_block[1][0], cells::Value("Non-DER Baseline Rate"));
  EXPECT_EQ(context.technology.Tech, "Fuel Cell");
  EXPECT_EQ(context.CaseDesc, "Case A");
  EXPECT_EQ(context.technology.Section_DCkW, 100);
  EXPECT_EQ(context.technology.DegradRate, 0.005);
  EXPECT_EQ(context.technology.FuelCellCF, 0.9);
  EXPECT_FALSE(context.technology.WXFileName.has_value());
  EXPECT_FALSE(context.technology.Tilt.has_value());

  EXPECT_EQ(context.InputData.size(), 48u);  // RES_01 only
  EXPECT_EQ(context.year, 2020);
  EXPECT_EQ(context.BackBone.size(), 8760u);
  EXPECT_EQ(context.BackBone.Date.front(), "01/01/2020");
  EXPECT_TRUE(context.BackBone.Season.empty());
}

TEST_F(StartUpTest, BatchModeReadsTheBatchBlockAndNoInputsCell) {
  model_->sheet("Lookups").Set("Q2", "Y");
  RunContext context;
  StartUp(context, app_);
  std::vector<std::string> expected = AttachCalls();
  for (const char* call : {"Read Lookups!Q2", "Read Rates_Hours!D2:AD1000", "Read byMonthBills!D5",
                           "Read batchInputs!A1:DF2000"})
    expected.push_back(call);
  EXPECT_THAT(app_.calls(), ElementsAreArray(expected));
  EXPECT_EQ(context.LoadID, "All");
  EXPECT_EQ(context.InputData.size(), 96u);
  EXPECT_EQ(context.year, 2021);  // the latest year over every load shape
  ASSERT_EQ(context.batch_block.size(), 2000u);
  EXPECT_EQ(context.batch_block[0].size(), 110u);
  EXPECT_EQ(context.batch_block[0][0], cells::Value("RunID"));
}

TEST_F(StartUpTest, EachTechnologyReadsItsOwnCellsInOrder) {
  struct Case {
    const char* tech;
    std::vector<std::string> cells;
  };
  for (const Case& c : {
           Case{"Solar PV", {"C23", "G22", "G23", "O5", "C28"}},
           Case{"Solar PV + Storage",
                {"C23", "G22", "G23", "O5", "C28", "C34", "C35", "C36", "C38", "C39"}},
           Case{"Fuel Cell", {"C23", "C28", "G26"}},
           Case{"Wind", {"G33", "O5", "C28", "C23"}},
       }) {
    SCOPED_TRACE(c.tech);
    host::FakeSheet& inputs = model_->sheet("Inputs");
    for (const char* cell : {"C23", "G22", "G23", "C28", "C34", "C35", "C36", "G26", "G33"})
      inputs.Set(cell, 1.5);
    for (const char* cell : {"O5", "C38", "C39"}) inputs.Set(cell, "text");
    inputs.Set("C22", c.tech);
    app_.ClearCalls();
    RunContext context;
    StartUp(context, app_);
    std::vector<std::string> reads;
    bool after_case = false;
    for (const std::string& call : app_.calls()) {
      if (after_case) reads.push_back(call.substr(std::string("Read Inputs!").size()));
      after_case = after_case || call == "Read Inputs!L5";
    }
    EXPECT_EQ(reads, c.cells);
  }
}

TEST_F(StartUpTest, AModeOtherThanYOrNStopsBeforeAnythingElseIsRead) {
  for (const cells::Value& mode : {cells::Value("y"), cells::Value("n"), cells::Value(), cells::Value("Y "),
                                cells::Value(1), cells::Value("#N/A")}) {
    SCOPED_TRACE(host::Describe(mode));
    model_->sheet("Lookups").Set("Q2", mode);
    app_.ClearCalls();
    err_.str("");
    out_.str("");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(app_.calls().back(), "Read Lookups!Q2");
    EXPECT_THAT(err_.str(), HasSubstr("Lookups!Q2 (run mode) holds " + host::Describe(mode)));
    EXPECT_THAT(out_.str(), Not(HasSubstr("Processing time")));
    EXPECT_FALSE(fs::exists(folder_ / "_Output_Model"));
  }
}

TEST_F(StartUpTest, ACompleteRunPrintsItsLinesMakesTheFoldersAndPauses) {
  std::ofstream(folder_ / "_Output_COS") << "a file in the folder's place";
  fs::create_directory(folder_ / "_Output_Batch");
  std::ofstream(folder_ / "_Output_Batch" / "keep.xlsx") << "kept";
  model_->sheet("Lookups").Set("Q2", "Y");  // an empty batch: start-up and the frame alone
  clock_step_ = 12;                         // 12 s pass between the start time and the timing line
  EXPECT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Processing starts...\nProcessing time: 12.0 seconds.\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_THAT(pauses_, ElementsAre(3));
  EXPECT_TRUE(fs::is_directory(folder_ / "_Output_Model"));
  EXPECT_TRUE(fs::is_directory(folder_ / "_Output_Brevant"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "_Output_COS"));  // left as it is
  EXPECT_TRUE(fs::exists(folder_ / "_Output_Batch" / "keep.xlsx"));

  out_.str("");
  EXPECT_EQ(Run(), 0) << err_.str();  // all four exist now: nothing to make
}

TEST_F(StartUpTest, FailuresNameWhatIsAtFaultAndEndWithoutTheTimingLine) {
  struct Case {
    const char* name;
    std::function<void(FakeWorkbook&)> spoil;
    const char* message;
  };
  std::vector<Case> cases = {
      {"useful life 0", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C25", 0.5); },
       "Inputs!C25 (useful life, years) holds 0.5; its whole part must lie between 1 and 31"},
      {"useful life 32", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C25", 32); },
       "Inputs!C25 (useful life, years) holds 32"},
      {"useful life text", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C25", "twenty"); },
       "Inputs!C25 (useful life, years) must hold a number; it holds the text \"twenty\""},
      {"unknown technology", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C22", "Solar  PV"); },
       "Inputs!C22 (technology) holds the text \"Solar  PV\"; expected exactly one of"},
      {"empty Load ID", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C5", cells::Value()); },
       "Inputs!C5 (Load ID) is empty"},
      {"size as text", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C23", "100 kW"); },
       "Inputs!C23 (generator size, kW DC) must hold a number"},
      {"error value", [](FakeWorkbook& m) { m.sheet("Inputs").Set("G26", "#DIV/0!"); },
       "Inputs!G26 (annual capacity factor) must hold a number; it holds the text \"#DIV/0!\""},
      {"Load ID without records", [](FakeWorkbook& m) { m.sheet("Inputs").Set("C5", "RES_9"); },
       "no record with a date for the Load ID \"RES_9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFuelCellCase();
    c.spoil(*model_);
    out_.str("");
    err_.str("");
    EXPECT_EQ(Run(), 1);
    EXPECT_THAT(err_.str(), HasSubstr(c.message));
    EXPECT_EQ(out_.str(), "Processing starts...\n");
    EXPECT_THAT(pauses_, IsEmpty());
  }
}

TEST_F(StartUpTest, AFailureSaysWhatTheProgramWasDoing) {
  fs::remove(folder_ / "_InputLoadShapes.xlsx");
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), ::testing::StartsWith("Error during start-up: "));
}

using StartUpDeathTest = StartUpTest;

TEST_F(StartUpDeathTest, AHostThatStopsAnsweringEndsTheProgramWithinTheLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  host_timeout_ = std::chrono::milliseconds(300);
  err_to_ = &std::cerr;  // the message of a process that ends from the watchdog's thread
  for (const char* call : {"Attach", "Read Lookups!Q2"}) {
    SCOPED_TRACE(call);
    hang_at_ = call;
    EXPECT_EXIT(
        {
          Run();
          std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Error during start-up: the spreadsheet host has not answered " + std::string(call) +
            " within 0.3 seconds; the program ends");
  }
}

TEST(StartUpFormsTest, HostTimeoutSetting) {
  using std::chrono::milliseconds;
  EXPECT_EQ(HostTimeoutSetting(nullptr), kDefaultHostTimeout);
  EXPECT_EQ(HostTimeoutSetting(""), kDefaultHostTimeout);
  EXPECT_EQ(HostTimeoutSetting("2.5"), milliseconds(2500));
  EXPECT_EQ(HostTimeoutSetting("0.0001"), milliseconds(1));
  for (const char* bad : {"0", "-3", "ten", "5s", "nan", "inf", "1e9"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(HostTimeoutSetting(bad), std::invalid_argument);
  }
}

TEST(StartUpFormsTest, RecalcSetting) {
  EXPECT_EQ(RecalcSetting(nullptr), Recalc::kChanged);
  EXPECT_EQ(RecalcSetting(""), Recalc::kChanged);
  EXPECT_EQ(RecalcSetting("changed"), Recalc::kChanged);
  EXPECT_EQ(RecalcSetting("full"), Recalc::kFull);
  for (const char* bad : {"FULL", "all", " full", "1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(RecalcSetting(bad), std::invalid_argument);
  }
}

TEST_F(StartUpTest, AMissingLoadShapeWorkbookIsNamedAndNoFolderIsMade) {
  fs::remove(folder_ / "_InputLoadShapes.xlsx");
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr((folder_ / "_InputLoadShapes.xlsx").string() +
                                    ": the file does not exist"));
  EXPECT_FALSE(fs::exists(folder_ / "_Output_Model"));
}

TEST_F(StartUpTest, AMissingSheetOrWorkbookIsNamed) {
  FakeApplication other;
  FakeWorkbook& partial = other.AddWorkbook((folder_ / "Corvatel_Model.xlsm").string());
  for (const char* sheet : kSheets)
    if (std::string(sheet) != "Lookups") partial.AddSheet(sheet);
  RunContext context;
  try {
    StartUp(context, other);
    FAIL() << "no error";
  } catch (const host::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"Lookups\""));
  }
  FakeApplication empty;
  EXPECT_THROW(StartUp(context, empty), host::HostError);
}

TEST(StartUpFormsTest, ProcessingTimeLine) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{12, "12.0"}, Case{83.4, "83.4"}, Case{9.25, "9.25"}, Case{7, "7.0"},
                        Case{0.004, "0.0"}, Case{0.05, "0.05"}, Case{59.999, "60.0"},
                        Case{3600.1, "3600.1"}, Case{12.004999, "12.0"}}) {
    EXPECT_EQ(ProcessingTimeLine(c.seconds),
              std::string("Processing time: ") + c.text + " seconds.");
  }
}

TEST(StartUpFormsTest, DataFolderAndClimateZone) {
  EXPECT_EQ(DataFolderOf("/data/run 1/Corvatel_Model.xlsm"), "/data/run 1");
  EXPECT_EQ(DataFolderOf("C:\\Users\\a\\Corvatel_Model.xlsm"), "C:\\Users\\a");
  EXPECT_EQ(DataFolderOf("/Corvatel_Model.xlsm"), "/");
  EXPECT_THROW(DataFolderOf("Corvatel_Model.xlsm"), host::HostError);

  EXPECT_EQ(ClimateZone("Coastal 10"), "10");
  EXPECT_EQ(ClimateZone("Inland 7 "), "7");
  EXPECT_EQ(ClimateZone("CZ 07"), "07");
  EXPECT_EQ(ClimateZone("7"), "7");
  EXPECT_EQ(ClimateZone(""), "");
  EXPECT_EQ(ClimateZone("Zone é9"), "é9");
}

}  // namespace
}  // namespace corvatel
