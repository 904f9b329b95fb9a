#include "check/model_check.h"

#include <gtest/gtest.h>

#include "host/fake_workbook.h"
#include "run/run_context.h"
#include "run/single_case_inputs.h"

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

}  // namespace
}  // namespace corvatel
