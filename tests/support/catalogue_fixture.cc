#include "tests/support/catalogue_fixture.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include "app/run_program.h"
#include "io/utf8.h"
#include "reports/report_workbook.h"
#include "run/run_context.h"
#include "tests/support/fake_model.h"
#include "tests/support/fake_program_services.h"
#include "tests/support/isolated_run.h"
#include "tests/support/pv_case_inputs.h"

namespace corvatel::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Far below what a run of the catalogue needs, far above what a runaway read would take.
constexpr size_t kChildAddressSpace = size_t{2} << 30;
constexpr unsigned kChildSeconds = 120;

std::map<std::string, int>& Tried() {
  static std::map<std::string, int> tried;
  return tried;
}

class CatalogueCount : public ::testing::Environment {
 public:
  void TearDown() override {
    std::cout << "bad-input catalogue:";
    const char* separator = " ";
    for (const char* kind : kInputKinds) {
      std::cout << separator << kind << " " << Tried()[kind];
      separator = ", ";
    }
    std::cout << std::endl;
  }
};

[[maybe_unused]] ::testing::Environment* const kCatalogueCount =
    ::testing::AddGlobalTestEnvironment(new CatalogueCount);

}  // namespace

void CountTried(const std::string& kind) {
  // A kind the count line does not show would drop its inputs from the count unseen.
  if (std::find(std::begin(kInputKinds), std::end(kInputKinds), kind) == std::end(kInputKinds))
    ADD_FAILURE() << "\"" << kind << "\" is not one of the catalogue's input kinds";
  ++Tried()[kind];
}

fs::path CatalogueTest::root_;

void CatalogueTest::SetUpTestSuite() {
  root_ = fs::temp_directory_path() / ("corvatel-catalogue-" + std::to_string(getpid()));
  fs::remove_all(root_);
  fs::path folder = root_ / "template";
  fs::create_directories(folder / "_Input_WX");
  fs::create_directories(folder / "_Input_AC");
  WriteXlsx(folder / "_InputLoadShapes.xlsx", {{"IntervalData", LoadShapeRows()}});
  WriteXlsx(folder / "_Input_WX" / "PV_SandiaMod.xlsx", {{"Modules", ModuleRows()}});
  WriteFile(folder / "_Input_WX" / kWeatherName, CsvText(WeatherTable()));
  WriteFile(folder / "_Input_AC" / kAvoidedCostName, CsvText(AvoidedCostTable()));
}
void CatalogueTest::TearDownTestSuite() { fs::remove_all(root_); }

void CatalogueTest::TearDown() {
  if (!folder_.empty()) fs::remove_all(folder_);
}

fs::path CatalogueTest::Folder() {
  return root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

void CatalogueTest::Fresh() {
  folder_ = Folder();
  fs::remove_all(folder_);
  fs::copy(root_ / "template", folder_, fs::copy_options::recursive);
  app_ = std::make_unique<host::FakeApplication>();
  model_ = &AddFakeModel(*app_, (folder_ / "Corvatel_Model.xlsm").string(), "N");
  model_->sheet("batchInputs").Set("A1", "RunID");
  host::FakeSheet& inputs = model_->sheet("Inputs");
  for (const auto& [cell, value] :
       std::vector<std::pair<const char*, cells::Value>>{{"C8", "PG&E"},
                                                      {"C9", "Territory X, CZ 04"},
                                                      {"C5", "L1"},
                                                      {"C25", 1},
                                                      {"B17", "Non-DER Baseline Rate"},
                                                      {"B18", "NEM DER Rate"},
                                                      {"C22", "Solar PV"},
                                                      {"L5", "Case A"},
                                                      {"C23", 5.0},
                                                      {"G22", 20.0},
                                                      {"G23", 180.0},
                                                      {"O5", kWeatherName},
                                                      {"C28", 0.0}})
    inputs.Set(cell, value);
  for (int slot = 1; slot <= 31; ++slot) {
    std::string column = cells::ColumnLetters(2 + slot);
    inputs.Set(column + "16", slot);
    inputs.Set(column + "17", "PRE");
    inputs.Set(column + "18", "POST");
  }
  // The model's stand-in: a bill of 100 per year number, and a cost-of-service table.
  model_->on_refresh = [](host::FakeWorkbook& m) {
    host::FakeSheet& bills = m.sheet("byMonthBills");
    bills.Set("F126", 100 * bills.Get("E6").number());
    m.sheet("byMonthCoS").Set("D69", 1200);
    m.sheet("byMonthCoS").Set("E71", 5000);
  };
}

fs::path CatalogueTest::LoadShapeFile() const { return folder_ / "_InputLoadShapes.xlsx"; }
fs::path CatalogueTest::ModuleFile() const { return folder_ / "_Input_WX" / "PV_SandiaMod.xlsx"; }
fs::path CatalogueTest::WeatherFile() const { return folder_ / "_Input_WX" / kWeatherName; }
fs::path CatalogueTest::AvoidedCostFile() const { return folder_ / "_Input_AC" / kAvoidedCostName; }

Outcome CatalogueTest::Run() {
  IsolatedResult result = RunIsolated(
      [this] {
        std::ostringstream out, err;
        testing::FakeProgramServices services(out, err, *app_, kRunDate);
        int status = RunProgram(services);
        std::string calls;
        for (const std::string& call : app_->calls()) calls += call + "\n";
        return PackFields({std::to_string(status), out.str(), err.str(), calls, Fingerprint()});
      },
      kChildAddressSpace, kChildSeconds);
  Outcome outcome;
  if (!result.completed) {
    ADD_FAILURE() << "the run did not end by itself: " << result.failure;
    outcome.err = result.failure;
    return outcome;
  }
  std::vector<std::string> fields = UnpackFields(result.payload);
  outcome.status = std::stoi(fields[0]);
  outcome.out = fields[1];
  outcome.err = fields[2];
  std::istringstream calls(fields[3]);
  for (std::string call; std::getline(calls, call);) outcome.calls.push_back(call);
  outcome.fingerprint = fields[4];
  return outcome;
}

// The pro-forma energy and value and the load as the profile sheet received it.
std::string CatalogueTest::Fingerprint() {
  std::string print;
  for (const char* cell : {"D35", "D40", "D46"})
    print += host::Describe(model_->sheet("ProFormaResults").Get(cell)) + ";";
  for (int row = 5; row <= 60; ++row)
    for (int column : {1, 2, 6, 7, 8})
      print += host::Describe(model_->sheet("HourlyProfile").Get(row, column)) + ";";
  return print;
}

void CatalogueTest::ExpectRefused(const Outcome& outcome, const fs::path& file,
                                  const std::vector<std::string>& message, Stage stage) {
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_THAT(outcome.err, StartsWith("Error"));
  if (!file.empty()) {
    EXPECT_THAT(outcome.err, HasSubstr(file.string()));
  }
  for (const std::string& fragment : message) EXPECT_THAT(outcome.err, HasSubstr(fragment));
  // Bytes that are not UTF-8 are shown escaped, never raw.
  EXPECT_EQ(FindInvalidUtf8(outcome.err), std::string_view::npos) << outcome.err;
  EXPECT_THAT(outcome.out, Not(HasSubstr("Processing time")));
  EXPECT_THAT(outcome.calls, Not(Contains(StartsWith("SaveAs"))));
  for (const char* name : kOutputFolders) {
    fs::path output = folder_ / name;
    if (stage == Stage::kStartUp) {
      EXPECT_FALSE(fs::exists(output)) << output;
    } else {
      EXPECT_TRUE(fs::is_directory(output) && fs::is_empty(output)) << output;
    }
  }
  if (stage != Stage::kDuringRun) {
    EXPECT_THAT(outcome.calls,
                Not(Contains(AnyOf(StartsWith("Write "), StartsWith("Fill "), Eq("RefreshAll")))));
  }
}

void CatalogueTest::ExpectAccepted(const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  fs::path copy =
      folder_ / "_Output_Model" / ("Case A_Model_output_" + std::string(kRunDate) + ".xlsm");
  EXPECT_THAT(outcome.calls, Contains("SaveAs " + copy.string()));
  EXPECT_TRUE(fs::exists(folder_ / "_Output_Brevant" / BillReportName("Case A", kRunDate)));
  EXPECT_TRUE(fs::exists(folder_ / "_Output_COS" / CosReportName("Case A", kRunDate)));
}

void CatalogueTest::Catalogue(const std::string& kind, const std::function<fs::path()>& file,
                              Stage stage, const std::vector<BadInput>& cases) {
  for (const BadInput& c : cases) {
    SCOPED_TRACE(kind + ": " + c.name);
    Fresh();
    c.spoil();
    ExpectRefused(Run(), file(), c.message, stage);
    CountTried(kind);
  }
}

}  // namespace corvatel::testing
