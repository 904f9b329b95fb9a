#include "engine/native_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "io/xlsx_reader.h"
#include "io/xlsx_reference.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::Formula;
using ::testing::HasSubstr;

class NativeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("corvatel-native-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    model_ = folder_ / "Model.xlsm";
    testing::WriteXlsx(model_, {{"Inputs",
                                 {{2.0, Formula{"A1*3", 6}, Formula{"FOOBAR(1)", 0}},
                                  {Formula{"B1+1", 7}, std::string("x"), Formula{"A1>1", 1}},
                                  {Formula{"A1*2", 4}}}}});
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_, model_;
};

TEST_F(NativeHostTest, WritesSetCellsAndCalculateComputesWhatDependsOnThem) {
  auto app = OpenNativeApplication(model_);
  host::Workbook& book = app->GetWorkbook("Model.xlsm");
  EXPECT_EQ(book.FullName(), model_.string());
  host::Sheet& sheet = book.GetSheet("inputs");  // any case, as Excel
  EXPECT_EQ(sheet.name(), "Inputs");
  book.RefreshAll();
  EXPECT_EQ(sheet.Read("A2:B2"), (host::Block{{7.0, "x"}}));
  EXPECT_EQ(sheet.ReadCell("C2"), cells::Value(1.0));  // TRUE, as an office reads it
  book.HoldCalculation();
  sheet.Write("A1", {{5.0}});
  book.Calculate();
  EXPECT_EQ(sheet.ReadCell("A2"), cells::Value(16.0));
  sheet.Fill("A1:A1", cells::Value());
  book.Calculate();
  EXPECT_EQ(sheet.ReadCell("B1"), cells::Value(0.0));
  book.RestoreCalculation();
}

TEST_F(NativeHostTest, WhatTheEngineCannotDoIsAHostErrorNamingIt) {
  auto app = OpenNativeApplication(model_);
  host::Workbook& book = app->GetWorkbook("Model.xlsm");
  book.RefreshAll();
  try {
    book.GetSheet("Inputs").ReadCell("C1");
    ADD_FAILURE() << "read a cell the engine cannot compute";
  } catch (const host::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Inputs!C1"));
    EXPECT_THAT(e.what(), HasSubstr("FOOBAR"));
  }
  EXPECT_THROW(book.GetSheet("Results"), host::HostError);
  EXPECT_THROW(app->GetWorkbook("Other.xlsm"), host::HostError);
  EXPECT_THROW(OpenNativeApplication(folder_ / "missing.xlsm"), host::HostError);
}

// The copy read back as the engine reads a model: constants and formulas with their results.
TEST_F(NativeHostTest, SaveAsWritesTheModelWithTheEnginesValues) {
  auto app = OpenNativeApplication(model_);
  host::Workbook& book = app->GetWorkbook("Model.xlsm");
  host::Sheet& sheet = book.GetSheet("Inputs");
  sheet.Write("A1", {{5.0}});
  sheet.Write("A2", {{100.0}});            // over the formula B1+1
  sheet.Fill("A3:B3", cells::Value());  // over the formula A1*2 and an empty cell
  sheet.Fill("B2:B2", cells::Value());
  sheet.Write("D3", {{"new"}});
  fs::path copy = folder_ / "out" / "copy.xlsm";
  book.SaveAs(copy.string());  // computes first

  std::vector<std::string> formulas, constants;
  XlsxWorkbook read(copy);
  read.ReadFormulas("Inputs", [&](const XlsxFormulaCell& f) {
    // Value::Kind's order, with no result in place of empty.
    const char* kinds[] = {"none", "number", "text", "boolean", "error"};
    double number = !f.saved                ? 0
                    : f.saved->is_number()  ? f.saved->number()
                    : f.saved->is_boolean() ? (f.saved->boolean() ? 1 : 0)
                                            : 0;
    formulas.push_back(CellName(f.row, f.column) + " =" + f.formula + " " +
                       kinds[f.saved ? static_cast<int>(f.saved->kind()) : 0] + " " +
                       std::to_string(number));
  });
  read.ReadConstants("Inputs", [&](const XlsxConstantCell& c) {
    constants.push_back(
        CellName(c.row, c.column) + " " +
        (c.value.is_text() ? c.value.text() : std::to_string(c.value.number())));
  });
  // FOOBAR, which the engine lacks, keeps its formula without a result.
  EXPECT_THAT(formulas, ElementsAre("B1 =A1*3 number 15.000000", "C1 =FOOBAR(1) none 0.000000",
                                    "C2 =A1>1 boolean 1.000000"));
  EXPECT_THAT(constants, ElementsAre("A1 5.000000", "A2 100.000000", "D3 new"));
  EXPECT_EQ(sheet.ReadCell("B1"), cells::Value(15.0));

  try {
    book.SaveAs((folder_ / "Model.xlsm" / "copy.xlsm").string());
    ADD_FAILURE() << "saved a copy inside a file";
  } catch (const host::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("saving Model.xlsm as " + (folder_ / "Model.xlsm").string()));
  }
}

// "Precision as displayed": A1 10.005 (General), B1 =A1 and A2 shown "0.00", C1 =B1+B1 and
// B2 =A2*2 General, D1 =A1/24 shown "h:mm".
TEST_F(NativeHostTest, PrecisionAsDisplayedStoresNumbersAsTheirCellsShowThem) {
  const std::string styles =
      "<?xml version=\"1.0\"?><styleSheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"h:mm\"/></numFmts>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/><xf numFmtId=\"164\"/>"
      "</cellXfs></styleSheet>";
  auto parts = testing::MinimalParts(
      "Inputs",
      "<row r=\"1\"><c r=\"A1\"><v>10.005</v></c><c r=\"B1\" s=\"1\"><f>A1</f><v>10.01</v></c>"
      "<c r=\"C1\"><f>B1+B1</f><v>20.02</v></c><c r=\"D1\" s=\"2\"><f>A1/24</f></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"/><c r=\"B2\"><f>A2*2</f><v>0</v></c></row>",
      "", styles);
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.insert(workbook_xml.find("</workbook>"), "<calcPr fullPrecision=\"0\"/>");
  fs::path model = folder_ / "Shown.xlsx";
  testing::WriteZip(model, parts);

  auto app = OpenNativeApplication(model);
  host::Workbook& book = app->GetWorkbook("Shown.xlsx");
  host::Sheet& sheet = book.GetSheet("Inputs");
  book.RefreshAll();
  EXPECT_EQ(sheet.Read("A1:C1"), (host::Block{{10.005, 10.01, 20.02}}));
  sheet.Write("A2", {{1.234}});
  book.Calculate();
  EXPECT_EQ(sheet.Read("A2:B2"), (host::Block{{1.23, 2.46}}));
  try {
    sheet.ReadCell("D1");
    ADD_FAILURE() << "read a time of day that precision as displayed leaves open";
  } catch (const host::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Inputs!D1"));
    EXPECT_THAT(e.what(), HasSubstr("precision as displayed: the number format \"h:mm\""));
  }
}

}  // namespace
}  // namespace corvatel::engine
