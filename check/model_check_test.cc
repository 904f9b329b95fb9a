#include "check/model_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/fake_workbook.h"
#include "run/run_context.h"
#include "run/single_case_inputs.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

bool Covered(const std::vector<cells::SheetRange>& reads, const std::string& sheet,
             const cells::RangeAddress& range) {
  for (const cells::SheetRange& read : reads)
    if (read.sheet == sheet && read.range.first_row <= range.first_row &&
        range.last_row <= read.range.last_row && read.range.first_column <= range.first_column &&
        range.last_column <= read.range.last_column)
      return true;
  return false;
}

TEST(ModelCheckTest, EveryInputsCellASingleCaseReadsIsAmongTheProgramsReads) {
  std::vector<cells::SheetRange> reads = ProgramReadsIn({"Inputs", "Lookups"});
  EXPECT_TRUE(Covered(reads, "Inputs", cells::RangeAddress::Parse("C22")));
  for (const cells::SheetRange& read : reads)
    EXPECT_TRUE(read.sheet == "Inputs" || read.sheet == "Lookups") << read.sheet;

  // Each technology reads cells of its own; between them they read every cell there is.
  for (const char* tech : kTechnologies) {
    host::CallLog log;
    host::FakeWorkbook model("/data/Corvatel_Model.xlsm", &log);
    host::FakeSheet& inputs = model.AddSheet("Inputs");
    for (const char* cell : {"C5", "C8", "C9", "L5", "O5", "C38", "C39"}) inputs.Set(cell, "x 04");
    for (const char* cell : {"C23", "C25", "C28", "C34", "C35", "C36", "G22", "G23", "G26", "G33"})
      inputs.Set(cell, 2);
    inputs.Set("C22", tech);
    RunContext context;
    context.wksInputs = &inputs;
    ReadSingleCaseInputs(context);
    for (const std::string& call : log) {
      const std::string read = "Read Inputs!";
      ASSERT_EQ(call.rfind(read, 0), 0u) << call;
      EXPECT_TRUE(Covered(reads, "Inputs", cells::RangeAddress::Parse(call.substr(read.size()))))
          << tech << ": " << call;
    }
  }
}

TEST(ModelCheckTest, SheetsAreNamedWithoutRegardToCaseAndTheOfficesNamesFollowTheFile) {
  // The program names Inputs; the file spells it its own way, and the reads take its spelling.
  std::vector<cells::SheetRange> reads = ProgramReadsIn({"INPUTS"});
  EXPECT_TRUE(Covered(reads, "INPUTS", cells::RangeAddress::Parse("C22")));

  struct Case {
    std::vector<std::string> file, office, expected;
  };
  const Case cases[] = {
      // LibreOffice opens a first sheet "sheet1" as "sheet1 -1".
      {{"sheet1"}, {"sheet1 -1"}, {"sheet1 -1"}},
      {{"sheet1", "Data"}, {"sheet1 -1", "Data"}, {"sheet1 -1", "Data"}},
      {{"inputs", "Data"}, {"Data", "Inputs"}, {"Inputs", "Data"}},
      // Another count of sheets: what has no name in common is left as the file has it.
      {{"sheet1", "Data"}, {"Data"}, {"sheet1", "Data"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OfficeSheetNames(c.file, c.office), c.expected) << c.file[0] << ", " << c.office[0];
}

// What the engine's check says of each cell is what happened there: TRUE against a number is
// a difference, #VALUE! against #N/A one of its own kind, a shared formula's member shows its
// own formula, a sheet whose name has a space is quoted, a cell lacking two functions lacks
// both, and a volatile function reached through a defined name makes its readers volatile.
TEST(ModelCheckTest, TheEnginesComparisonSaysWhatEachCellDid) {
  auto parts = testing::MinimalParts(
      "My Sheet",
      "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1=2</f><v>1</v></c>"
      "<c r=\"C1\"><f>A1=2</f><v>1</v></c>"
      "<c r=\"D1\"><f>NA()</f><v>#VALUE!</v></c>"
      "<c r=\"E1\"><f t=\"shared\" ref=\"E1:E2\" si=\"0\">A1*3</f><v>6</v></c>"
      "<c r=\"F1\"><f>FOOBAR(1)+BAZQUX(2)</f><v>0</v></c>"
      "<c r=\"G1\"><f>Clock+1</f><v>5</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>4</v></c><c r=\"E2\"><f t=\"shared\" si=\"0\"/><v>99</v></c>"
      "</row>");
  // B1's saved result is TRUE, C1's the number 1; D1 saved #VALUE!.
  std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  sheet.replace(sheet.find("<c r=\"B1\">"), 10, "<c r=\"B1\" t=\"b\">");
  sheet.replace(sheet.find("<c r=\"D1\">"), 10, "<c r=\"D1\" t=\"e\">");
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.replace(workbook_xml.find("</workbook>"), std::string("</workbook>").size(),
                       "<definedNames><definedName name=\"Clock\">NOW()</definedName>"
                       "</definedNames></workbook>");
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("corvatel-model-check-" + std::to_string(getpid()) + ".xlsx");
  testing::WriteZip(file, parts);
  ModelComparison comparison = CompareModelWithEngine(file);
  std::filesystem::remove(file);
  auto cell = [&](int row, int column) -> const CheckedCell& {
    for (const CheckedCell& c : comparison.cells)
      if (c.row == row && c.column == column) return c;
    throw std::runtime_error("no such cell");
  };
  EXPECT_EQ(cell(1, 2).engine_agreement, Agreement::kAgree);   // TRUE and TRUE
  EXPECT_EQ(cell(1, 3).engine_agreement, Agreement::kDiffer);  // 1 and TRUE
  EXPECT_EQ(ShowOffice(cell(1, 3).engine), "TRUE");
  EXPECT_EQ(cell(1, 4).engine_agreement, Agreement::kOtherError);
  EXPECT_EQ(cell(2, 5).OwnFormula(), "A2*3");
  EXPECT_EQ(cell(2, 5).Name(), "'My Sheet'!E2");
  EXPECT_EQ(cell(2, 5).engine_agreement, Agreement::kDiffer);  // 12 computed, 99 saved
  EXPECT_THAT(cell(1, 6).engine_lacks,
              ::testing::AnyOf(::testing::Eq("FOOBAR, BAZQUX"), ::testing::Eq("BAZQUX, FOOBAR")));
  EXPECT_EQ(cell(1, 7).engine_agreement, Agreement::kVolatile);
}

}  // namespace
}  // namespace corvatel
