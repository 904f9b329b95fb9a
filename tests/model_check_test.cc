// corvatel-run --check-model as an analyst runs it on a model: the example model, which agrees
// cell for cell, and copies of it whose saved results were changed the way a model made in
// Excel differs in LibreOffice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/xlsx_reader.h"
#include "tests/e2e_support.h"
#include "tests/support/xlsx_fixture.h"
#include "tests/support/xlsx_parts.h"

namespace {

namespace fs = std::filesystem;
using corvatel::XlsxCell;
using corvatel::XlsxWorkbook;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class ModelCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    place_ = fs::temp_directory_path() /
             ("corvatel-model-check-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(place_);
    fs::create_directories(place_ / "tmp");
  }
  void TearDown() override { fs::remove_all(place_); }

  Outcome Launch(const std::string& options, const fs::path& model) {
    fs::path out = place_ / "out.txt", err = place_ / "err.txt";
    int raw = std::system(("TMPDIR=" + Quote((place_ / "tmp").string()) + " " + CORVATEL_RUN + " " +
                           options + " " + Quote(model.string()) + " >" + Quote(out) + " 2>" +
                           Quote(err) + " </dev/null")
                              .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  // The rows of the report's "Cells" sheet, by cell: kind, program.
  static std::map<std::string, std::pair<std::string, std::string>> ReportCells(
      const fs::path& model) {
    std::map<std::string, std::pair<std::string, std::string>> cells;
    XlsxWorkbook(model.parent_path() / "_Output_Check" / ("Model_check_" + LocalStamp() + ".xlsx"))
        .ReadSheet("Cells", [&](int row, const std::vector<XlsxCell>& values) {
          if (row == 1 || values.empty()) return;
          auto text = [&](size_t i) { return i < values.size() ? values[i].text : std::string(); };
          cells[text(0)] = {text(1), text(2)};
        });
    return cells;
  }

  fs::path place_;
};

TEST_F(ModelCheckTest, TheExampleModelAgreesAndChangedResultsAreFoundAndNamed) {
  fs::path model = corvatel::testing::MakeModelFolder(place_ / "data folder", "--mode Y --runs 1");
  ASSERT_FALSE(model.empty());

  // The office and the program's own engine side by side.
  Outcome same = Launch("--check-model --engine both", model);
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_THAT(same.out, HasSubstr(" 0 errors in the office only, 0 with other values, 0 errors "
                                  "in Excel only"));
  EXPECT_THAT(same.out, ::testing::ContainsRegex(
                            "\n  in the program's own formula engine: [0-9]+ agree, 0 errors in "
                            "the engine only, 0 with other values, 0 errors in Excel only, 0 "
                            "volatile, 0 without a saved result, 0 where the engine lacks"));
  EXPECT_THAT(same.out, HasSubstr("Every cell the program depends on agrees"));
  EXPECT_THAT(same.out, HasSubstr("iterative calculation: off in the file; the office applies it"));
  // The example's IRR and MIRR take their cash flows through OFFSET, which is compared too.
  EXPECT_THAT(same.out, HasSubstr(" 0 volatile, "));
  EXPECT_TRUE(ReportCells(model).empty());

  // As a model made in Excel would differ: a function this office does not know in a cell the
  // program reads, a saved number the office computes otherwise, a volatile function, an error
  // Excel saved where the office has a value, and an error both have.
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    std::string& bills = corvatel::testing::Part(parts, "xl/worksheets/sheet3.xml");
    corvatel::testing::ReplaceCell(bills, "F126",
                                   "<c r=\"F126\"><f>_xlfn.NOSUCHFUNCTION(F105)</f><v>120</v></c>");
    corvatel::testing::AppendCell(bills, 126, "<c r=\"Z126\"><f>2*3</f><v>7</v></c>");
    corvatel::testing::AppendCell(bills, 126, "<c r=\"AA126\"><f>NOW()</f><v>1</v></c>");
    corvatel::testing::AppendCell(bills, 126, "<c r=\"AB126\"><f>AA126+1</f><v>2</v></c>");
    corvatel::testing::AppendCell(bills, 126, "<c r=\"AC126\" t=\"e\"><f>1+1</f><v>#N/A</v></c>");
    corvatel::testing::AppendCell(bills, 126,
                                  "<c r=\"AD126\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>");
  });
  Outcome changed = Launch("--check-model", model);
  EXPECT_EQ(changed.status, 1) << changed.out << changed.err;
  EXPECT_THAT(changed.out, HasSubstr("1 errors in the office only, 1 with other values, 1 errors "
                                     "in Excel only, "));
  EXPECT_THAT(changed.out, HasSubstr("1 cells the program depends on disagree:\n  "
                                     "byMonthBills!F126 (office error, read by the program): "
                                     "Excel the number 120, office the error #NAME?"));
  auto cells = ReportCells(model);
  EXPECT_EQ(cells["byMonthBills!F126"],
            std::make_pair(std::string("office error"), std::string("read by the program")));
  EXPECT_EQ(cells["byMonthBills!Z126"],
            std::make_pair(std::string("values differ"), std::string()));
  EXPECT_EQ(cells["byMonthBills!AA126"].first, "volatile");
  EXPECT_EQ(cells["byMonthBills!AB126"].first, "volatile");
  EXPECT_EQ(cells["byMonthBills!AC126"].first, "Excel error");
  EXPECT_EQ(cells.count("byMonthBills!AD126"), 0u);  // agrees
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);

  // The batch's pre-flight warns of the cell the office cannot compute, and goes on.
  Outcome check = Launch("--check 2", model);
  EXPECT_THAT(check.out, HasSubstr("Warning: LibreOffice"));
  EXPECT_THAT(check.out, HasSubstr("cannot compute 1 cell of the model that the program depends "
                                   "on: byMonthBills!F126 (the error #NAME?, NOSUCHFUNCTION)"));
  EXPECT_THAT(check.out, HasSubstr("Part 2 of 2: "));
}

// Left to choose, a run is computed by the program's own engine where the check finds it agrees
// with Excel, by the office where it cannot compute a cell the program reads, and is refused,
// naming the cell and the office to install, where there is no office.
TEST_F(ModelCheckTest, TheCheckChoosesTheEngineOfARun) {
  fs::path model = corvatel::testing::MakeModelFolder(place_ / "data folder", "--mode N");
  ASSERT_FALSE(model.empty());
  Outcome native = Launch("", model);
  ASSERT_EQ(native.status, 0) << native.err;
  EXPECT_THAT(native.out, ::testing::StartsWith("Processing starts...\n"));
  EXPECT_THAT(native.err, ::testing::StartsWith(
                              "Computing with the program's own engine: it agrees with the "
                              "results saved in Corvatel_Model.xlsm in the "));
  fs::path records = model.parent_path() / "_Output_Brevant";
  ASSERT_TRUE(fs::exists(records));
  for (const auto& file : fs::directory_iterator(records)) {
    if (file.path().extension() != ".json") continue;
    nlohmann::json record = nlohmann::json::parse(std::ifstream(file.path()));
    EXPECT_EQ(record["host"], "the program's own formula engine");
    EXPECT_THAT(record["engine_choice"].get<std::string>(),
                ::testing::StartsWith("chosen by the check: the program's own engine agrees"));
  }

  // A 3-D reference, which the engine does not compute, in a cell the program reads.
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    std::string& bills = corvatel::testing::Part(parts, "xl/worksheets/sheet3.xml");
    std::smatch cell;
    ASSERT_TRUE(std::regex_search(bills, cell,
                                  std::regex("<c r=\"F126\"[^>]*><f[^>]*>([^<]*)</f><v>([^<]*)</v>")));
    corvatel::testing::ReplaceCell(bills, "F126",
                                   "<c r=\"F126\"><f>" + cell[1].str() +
                                       "+0*SUM(Inputs:Lookups!A1)</f><v>" + cell[2].str() +
                                       "</v></c>");
  });
  fs::remove_all(records);
  Outcome office = Launch("", model);
  ASSERT_EQ(office.status, 0) << office.err;
  EXPECT_THAT(office.out, ::testing::StartsWith("Processing starts...\n"));
  EXPECT_THAT(office.err, ::testing::StartsWith(
                              "Computing in LibreOffice: the program's own engine cannot compute "
                              "byMonthBills!F126 (=SUM(F105:F116)+0*SUM(Inputs:Lookups!A1)): "));
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);

  fs::remove_all(records);
  setenv("CORVATEL_OFFICE", (place_ / "no office").c_str(), 1);
  Outcome none = Launch("", model);
  unsetenv("CORVATEL_OFFICE");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_THAT(none.err, HasSubstr("corvatel-run: the program's own engine cannot compute "
                                  "byMonthBills!F126"));
  EXPECT_THAT(none.err, HasSubstr("apt install libreoffice-calc-nogui"));
  EXPECT_FALSE(fs::exists(records));
}

// An audit computes the batch's first run and every K-th after it in an office too: the example
// batch's audited runs agree; a model whose office and engine part only for one run's inputs
// (Excel's 0^0 is #NUM!, LibreOffice's 1) is reported naming that run and the formula cell.
TEST_F(ModelCheckTest, AnAuditNamesTheRunAndTheFormulaCellWhereTheOfficeDiffers) {
  fs::path model = corvatel::testing::MakeModelFolder(place_ / "data folder", "--mode Y");
  ASSERT_FALSE(model.empty());
  fs::path record = model.parent_path() / "_Output_Batch" / ("Batch_record_" + LocalStamp() + ".json");
  auto audits = [&] {
    std::map<std::string, std::string> found;
    nlohmann::json document = nlohmann::json::parse(std::ifstream(record));
    for (const nlohmann::json& run : document.at("runs"))
      if (run.contains("audit"))
        found[run["RunID"].get<std::string>()] = run["audit"].get<std::string>().substr(0, 40);
    return found;
  };
  Outcome equal = Launch("--audit 5 --workers 2", model);
  ASSERT_EQ(equal.status, 0) << equal.err;
  EXPECT_THAT(equal.err, HasSubstr("Audit: 3 runs computed in the office too (RunID 1, RunID 6, "
                                   "RunID 11): the office agrees with the program's own engine"));
  EXPECT_EQ(audits(), (std::map<std::string, std::string>{
                          {"1", "equal"}, {"6", "equal"}, {"11", "equal"}}));

  // Storage of 50 kWh, which only RunID 7 has, makes the base of the power 0.
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    std::string& bills = corvatel::testing::Part(parts, "xl/worksheets/sheet3.xml");
    std::smatch cell;
    ASSERT_TRUE(std::regex_search(
        bills, cell, std::regex("<c r=\"F126\"[^>]*><f[^>]*>([^<]*)</f><v>([^<]*)</v>")));
    corvatel::testing::ReplaceCell(bills, "F126",
                                   "<c r=\"F126\"><f>" + cell[1].str() +
                                       "+IFERROR((Inputs!C34-50)^0,7)-1</f><v>" + cell[2].str() +
                                       "</v></c>");
  });
  fs::remove_all(model.parent_path() / "_Output_Batch");
  Outcome differ = Launch("--audit 1 --workers 2", model);
  EXPECT_EQ(differ.status, 1) << differ.err;
  EXPECT_THAT(differ.err, HasSubstr("Audit of batchInputs row 8 (RunID 7): the office's results "
                                    "differ from the program's own engine's"));
  EXPECT_THAT(differ.err, HasSubstr("the first formula cell that differs, in the model as the run "
                                    "left it: byMonthBills!F126 (=SUM(F105:F116)+IFERROR("));
  EXPECT_THAT(differ.err, HasSubstr(": 1 differ (RunID 7)"));
  std::map<std::string, std::string> found = audits();
  EXPECT_EQ(found.size(), 14u);
  EXPECT_EQ(found["6"], "equal");
  EXPECT_THAT(found["7"], ::testing::StartsWith("the office's results differ"));
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);
}

// A cell saved with two values is refused before anything runs, whichever engine would compute
// it: the office would read one of them, the file does not say which.
TEST_F(ModelCheckTest, ADamagedCellIsRefusedWithEitherEngine) {
  fs::path model = corvatel::testing::MakeModelFolder(place_ / "data folder", "--mode Y --runs 1");
  ASSERT_FALSE(model.empty());
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    corvatel::testing::ReplaceCell(corvatel::testing::Part(parts, "xl/worksheets/sheet7.xml"),
                                   "O2", "<c r=\"O2\" t=\"n\"><v>9</v><v>50</v></c>");
  });
  for (const char* engine : {"", "--engine office", "--engine native"}) {
    SCOPED_TRACE(engine);
    Outcome run = Launch(engine, model);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("sheet \"batchInputs\", cell O2: the cell holds more than one "
                                   "value"));
    EXPECT_FALSE(fs::exists(model.parent_path() / "_Output_Batch" /
                            ("Batch_output_" + LocalStamp() + ".xlsx")));
  }
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);
}

TEST_F(ModelCheckTest, AWorkbookSavedWithoutResultsHasNothingToCompare) {
  // Written by libxlsxwriter, which saves a result with every formula; then without it, as a
  // program that never computed the workbook saves it.
  fs::path model = place_ / "model.xlsx";
  corvatel::testing::WriteXlsx(model,
                               {{"byMonthBills", {{corvatel::testing::Formula{"=1+1", 2}}}}});
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    corvatel::testing::ReplaceCell(corvatel::testing::Part(parts, "xl/worksheets/sheet1.xml"), "A1",
                                   "<c r=\"A1\"><f>1+1</f></c>");
  });
  Outcome outcome = Launch("--check-model", model);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("1 formula cells; 0 agree"));
  EXPECT_THAT(outcome.out, HasSubstr("1 without a saved result"));
  EXPECT_THAT(outcome.out,
              HasSubstr("Nothing to compare: the file holds no saved formula results"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("Every cell the program depends on agrees")));
}

TEST_F(ModelCheckTest, AWorkbookWhoseSheetIsNamedInLowerCaseIsChecked) {
  // LibreOffice opens a first sheet named "sheet1" as "sheet1 -1".
  fs::path model = place_ / "model.xlsx";
  corvatel::testing::WriteXlsx(model, {{"sheet1", {{corvatel::testing::Formula{"=1+1", 2}}}}});
  Outcome outcome = Launch("--check-model", model);
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("1 formula cells; 1 agree"));
}

// The cells the program depends on are traced through the engine's graph: a model the engine
// cannot read ends the office's check naming why, rather than passing every cell for one the
// program does not depend on.
TEST_F(ModelCheckTest, AModelTheEngineCannotReadEndsTheCheckSayingNothingWasTraced) {
  fs::path model = place_ / "model.xlsx";
  corvatel::testing::WriteXlsx(model,
                               {{"byMonthBills", {{corvatel::testing::Formula{"=1+1", 2}}}}});
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    corvatel::testing::ReplaceCell(corvatel::testing::Part(parts, "xl/worksheets/sheet1.xml"), "A1",
                                   "<c r=\"A1\"><f>Missing!A1+1</f><v>2</v></c>");
  });
  Outcome outcome = Launch("--check-model", model);
  EXPECT_EQ(outcome.status, 2) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("the program's own engine cannot read " + model.string()));
  EXPECT_THAT(outcome.err, HasSubstr("the workbook has no sheet Missing"));
  EXPECT_THAT(outcome.err, HasSubstr("the cells the program depends on could not be traced"));
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);
}

// A workbook of cells where Excel's rules and LibreOffice's part, with the results Excel gives
// according to Microsoft's pages on each function, checked by the office and the program's own
// engine side by side, then by the engine alone.
TEST_F(ModelCheckTest, TheEngineAndTheOfficeSideBySideOnExcelsRules) {
  fs::path model = place_ / "rules.xlsx";
  corvatel::testing::FixtureRows rows(5, {1.0});
  corvatel::testing::WriteXlsx(model, {{"Rules", rows}});
  corvatel::testing::EditParts(model, [](corvatel::testing::XlsxParts& parts) {
    std::string& sheet = corvatel::testing::Part(parts, "xl/worksheets/sheet1.xml");
    // Excel's day 60 is 29 February 1900, which LibreOffice's calendar does not have.
    corvatel::testing::AppendCell(sheet, 1, "<c r=\"B1\"><f>DAY(60)</f><v>29</v></c>");
    corvatel::testing::AppendCell(
        sheet, 2,
        "<c r=\"B2\" t=\"str\"><f>TEXT(60,\"yyyy-mm-dd\")</f><v>1900-02-29</v></c>");
    // A boolean is no number in Excel's comparison.
    corvatel::testing::AppendCell(sheet, 3, "<c r=\"B3\" t=\"b\"><f>FALSE=0</f><v>0</v></c>");
    corvatel::testing::AppendCell(
        sheet, 4, "<c r=\"B4\" t=\"str\"><f>\"its \"&amp;(2&lt;3)</f><v>its TRUE</v></c>");
    corvatel::testing::AppendCell(sheet, 5, "<c r=\"B5\"><f>_xlfn.NOSUCHFUNCTION(1)</f><v>1</v></c>");
  });

  // Each row of the report's "Cells" sheet, by cell.
  auto report = [&] {
    std::map<std::string, std::vector<std::string>> cells;
    XlsxWorkbook(place_ / "_Output_Check" / ("Model_check_" + LocalStamp() + ".xlsx"))
        .ReadSheet("Cells", [&](int, const std::vector<XlsxCell>& values) {
          std::vector<std::string> texts;
          for (const XlsxCell& value : values) texts.push_back(value.text);
          if (!texts.empty()) cells[texts[0]] = texts;
        });
    return cells;
  };

  Outcome both = Launch("--check-model --engine both", model);
  EXPECT_EQ(both.status, 0) << both.out << both.err;  // the program reads none of these cells
  EXPECT_THAT(both.out, HasSubstr("\n  in the program's own formula engine: 4 agree, 0 errors in "
                                  "the engine only, 0 with other values, 0 errors in Excel only, "
                                  "0 volatile, 0 without a saved result, 1 where the engine "
                                  "lacks a function"));
  auto cells = report();
  ASSERT_EQ(cells["Cell"], (std::vector<std::string>{"Cell", "Office kind", "Engine kind",
                                                     "Program", "Formula", "Excel", "Office",
                                                     "Engine", "Functions"}));
  EXPECT_EQ(cells["Rules!B1"][1], "values differ");
  EXPECT_EQ(cells["Rules!B1"][2], "agree");
  EXPECT_EQ(cells["Rules!B1"][6], "the number 28");
  EXPECT_EQ(cells["Rules!B1"][7], "the number 29");
  EXPECT_EQ(cells["Rules!B3"][1], "values differ");
  EXPECT_EQ(cells["Rules!B3"][2], "agree");
  EXPECT_EQ(cells["Rules!B5"][1], "office error");
  EXPECT_EQ(cells["Rules!B5"][2], "engine lacks a function");
  EXPECT_EQ(corvatel::testing::OfficesUnder(place_ / "tmp").size(), 0u);

  Outcome native = Launch("--check-model --engine native", model);
  EXPECT_EQ(native.status, 0) << native.out << native.err;
  EXPECT_THAT(native.out, HasSubstr("in the program's own formula engine: 5 formula cells; 4 "
                                    "agree, 0 errors in the engine only"));
  cells = report();
  EXPECT_EQ(cells["Cell"][5], "Engine");
  EXPECT_EQ(cells.size(), 2u);  // the header and B5
  EXPECT_EQ(cells["Rules!B5"][1], "engine lacks a function");
  EXPECT_EQ(cells["Rules!B5"][5], "the engine lacks the function NOSUCHFUNCTION");
}

}  // namespace
