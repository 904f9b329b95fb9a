#include "check/audit_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "engine/native_host.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using testing::Formula;
using ::testing::HasSubstr;

TEST(AuditAgreesTest, NumbersWithin1e9RelativeAndAnythingElseEqual) {
  EXPECT_TRUE(AuditAgrees(100.0, 100.0 + 5e-8));
  EXPECT_FALSE(AuditAgrees(100.0, 100.0 + 2e-7));
  EXPECT_TRUE(AuditAgrees(1e-13, -1e-13));
  EXPECT_FALSE(AuditAgrees(cells::Value("1"), 1.0));
  EXPECT_TRUE(AuditAgrees(cells::Value(), cells::Value()));
  EXPECT_FALSE(AuditAgrees(cells::Value(), 0.0));
  EXPECT_TRUE(AuditAgrees(cells::Value(""), cells::Value()));
}

// Two hosts of the same model, the "office" computing B1 otherwise for one input only: an
// audited run with that input names the value read and the formula cell where it starts; the
// runs not audited reach the engine alone.
TEST(AuditingApplicationTest, NamesTheValueReadAndTheFormulaCellWhereADifferenceStarts) {
  fs::path folder = fs::path(::testing::TempDir()) / ("audit-" + std::to_string(getpid()));
  fs::create_directories(folder / "engine");
  fs::create_directories(folder / "office");
  fs::path model = folder / "engine" / "model.xlsx";
  testing::WriteXlsx(model, {{"S", {{2.0, Formula{"A1*3", 6.0}, Formula{"B1+1", 7.0}}}}});
  testing::WriteXlsx(folder / "office" / "model.xlsx",
                     {{"S", {{2.0, Formula{"IF(A1=5,A1*4,A1*3)", 6.0}, Formula{"B1+1", 7.0}}}}});
  auto engine = engine::OpenNativeApplication(model);
  auto office = engine::OpenNativeApplication(folder / "office" / "model.xlsx");
  std::ostringstream console;
  AuditingApplication audit(*engine, *office, model, 2, console);
  host::Sheet& sheet = audit.GetWorkbook("model.xlsx").GetSheet("S");
  host::Sheet& office_sheet = office->GetWorkbook("model.xlsx").GetSheet("S");

  auto run = [&](double input) {
    sheet.Fill("A1", input);
    audit.GetWorkbook("model.xlsx").Calculate();
    return sheet.ReadCell("C1");
  };
  ASSERT_TRUE(audit.Audits(0));
  audit.Begin("RunID 1", true);
  EXPECT_EQ(run(2), cells::Value(7.0));
  EXPECT_EQ(audit.End(), "equal");

  EXPECT_FALSE(audit.Audits(1));
  EXPECT_EQ(run(5), cells::Value(16.0));   // not audited: the office still holds 2
  EXPECT_EQ(office_sheet.ReadCell("A1"), cells::Value(2.0));

  ASSERT_TRUE(audit.Audits(2));
  audit.Begin("RunID 3", true);
  EXPECT_EQ(run(5), cells::Value(16.0));
  std::string found = audit.End();
  EXPECT_THAT(found, HasSubstr("differ from the program's own engine's in 1 value the run read, "
                               "first S!C1: engine the number 16, office the number 21"));
  EXPECT_THAT(found, HasSubstr("the first formula cell that differs, in the model as the run "
                               "left it: S!B1 (=A1*3): engine the number 15, office the number 20 "
                               "(2 formula cells feeding"));
  EXPECT_THAT(console.str(), HasSubstr("Audit of RunID 3: the office's results differ"));
  EXPECT_EQ(audit.differences(), 1u);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvatel
