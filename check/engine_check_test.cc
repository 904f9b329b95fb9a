#include "check/engine_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using testing::FixtureCell;
using testing::Formula;
using ::testing::HasSubstr;

// A model whose byMonthBills!F126, which the program reads, holds `f126`, fed by E126; G1 is
// a formula that feeds nothing the program reads, with a function the engine lacks.
fs::path Model(const fs::path& folder, const FixtureCell& e126, const FixtureCell& f126) {
  testing::FixtureRows rows(126);
  rows[0] = {2.0, {}, {}, {}, {}, {}, Formula{"FOOBAR(1)", 0}};
  rows[125] = {{}, {}, {}, {}, e126, f126};
  fs::path model = folder / "Corvatel_Model.xlsm";
  testing::WriteXlsx(model, {{"byMonthBills", rows}});
  return model;
}

TEST(EngineCheckTest, ACellTheProgramDependsOnThatDisagreesOrCannotBeComputedRefusesTheRun) {
  fs::path folder =
      fs::temp_directory_path() / ("corvatel-engine-check-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Case {
    FixtureCell e126, f126;
    std::string refusal;  // empty: the engine may run the model
  } cases[] = {
      {Formula{"A1*2", 4}, Formula{"E126+1", 5}, ""},
      {Formula{"A1*2", 4}, Formula{"E126+1", 6},
       "1 cell the program depends on: byMonthBills!F126 (=E126+1): Excel the number 6, engine "
       "the number 5"},
      {Formula{"FOOBAR(A1)", 4}, Formula{"E126+1", 5},
       "byMonthBills!E126 (=FOOBAR(A1)): Excel the number 4, the engine lacks the function "
       "FOOBAR"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::optional<std::string> refusal = CheckModelForEngine(Model(folder, c.e126, c.f126), out);
    if (c.refusal.empty()) {
      EXPECT_EQ(refusal, std::nullopt);
      EXPECT_THAT(out.str(), HasSubstr("agrees with the results saved in Corvatel_Model.xlsm"));
      EXPECT_THAT(out.str(), HasSubstr("1 formula cells that feed nothing the program reads"));
    } else {
      ASSERT_TRUE(refusal.has_value()) << c.refusal;
      EXPECT_THAT(*refusal, HasSubstr(c.refusal));
      EXPECT_THAT(*refusal, HasSubstr("run it with --engine office"));
    }
  }
  fs::remove_all(folder);
}

// Under "precision as displayed" Excel saved byMonthBills!E126 (=A1/3, shown "0.00") as 0.67
// and F126 (=E126*3) as 2.01: the engine computes the same, where full precision gives 2.
TEST(EngineCheckTest, AWorkbookSetToPrecisionAsDisplayedIsCheckedAsExcelComputesIt) {
  fs::path folder =
      fs::temp_directory_path() / ("corvatel-engine-shown-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string styles =
      "<?xml version=\"1.0\"?><styleSheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>";
  auto parts = testing::MinimalParts(
      "byMonthBills",
      "<row r=\"1\"><c r=\"A1\"><v>2</v></c></row><row r=\"126\"><c r=\"E126\" "
      "s=\"1\"><f>A1/3</f><v>0.67</v></c><c r=\"F126\"><f>E126*3</f><v>2.01</v></c></row>",
      "", styles);
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.insert(workbook_xml.find("</workbook>"), "<calcPr fullPrecision=\"0\"/>");
  fs::path model = folder / "Corvatel_Model.xlsm";
  testing::WriteZip(model, parts);
  std::ostringstream out;
  EXPECT_EQ(CheckModelForEngine(model, out), std::nullopt);
  EXPECT_THAT(out.str(), HasSubstr("agrees with the results saved in Corvatel_Model.xlsm"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvatel
