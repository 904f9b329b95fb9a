#include "host/fake_workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel::host {
namespace {

using ::testing::ElementsAre;

TEST(FakeWorkbookTest, RecordsEveryCallAndKeepsTheCells) {
  FakeApplication app;
  FakeWorkbook& model = app.AddWorkbook("/data/Corvatel_Model.xlsm");
  model.AddSheet("Inputs").Set("C5", "L1");

  Workbook& workbook = app.GetWorkbook("Corvatel_Model.xlsm");
  Sheet& inputs = workbook.GetSheet("Inputs");
  EXPECT_EQ(inputs.ReadCell("C5"), cells::Value("L1"));
  inputs.Write("A1:B2", {{1.0, "x"}, {cells::Value(), 4.0}});
  inputs.Fill("D1:D3", 0);
  workbook.RefreshAll();

  EXPECT_THAT(app.calls(), ElementsAre("Workbook Corvatel_Model.xlsm", "Sheet Inputs",
                                       "Read Inputs!C5", "Write Inputs!A1:B2",
                                       "Fill Inputs!D1:D3", "RefreshAll"));
  EXPECT_EQ(model.sheet("Inputs").Get("B1"), cells::Value("x"));
  EXPECT_TRUE(model.sheet("Inputs").Get("A2").is_empty());
  EXPECT_EQ(model.sheet("Inputs").Get("D3"), cells::Value(0));
}

TEST(FakeWorkbookTest, MissingWorkbookOrSheetIsAHostError) {
  FakeApplication app;
  app.AddWorkbook("/data/Corvatel_Model.xlsm");
  EXPECT_THROW(app.GetWorkbook("Other.xlsm"), HostError);
  EXPECT_THROW(app.GetWorkbook("Corvatel_Model.xlsm").GetSheet("Inputs"), HostError);
}

TEST(FakeWorkbookTest, ABlockOfTheWrongShapeWritesNothing) {
  FakeApplication app;
  Sheet& sheet = app.AddWorkbook("m.xlsm").AddSheet("S");
  EXPECT_THROW(sheet.Write("A1:B2", {{1.0, 2.0}}), HostError);
  EXPECT_THROW(sheet.Write("A1:B2", {{1.0, 2.0}, {3.0}}), HostError);
  EXPECT_TRUE(app.calls().empty());
}

}  // namespace
}  // namespace corvatel::host
