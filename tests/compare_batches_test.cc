// corvatel-run --compare on two batches of the example that differ in one rate: the example
// batch run on the program's own engine in two data folders, the second with the retail rate
// escalator of RunID 1 raised, then compared as an analyst compares them. No office is
// involved.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "io/xlsx_reader.h"
#include "tests/e2e_support.h"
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

// The part of the sheet `name` of a workbook's parts.
std::string SheetPart(corvatel::testing::XlsxParts& parts, const std::string& name) {
  std::smatch sheet, target;
  const std::string& workbook = corvatel::testing::Part(parts, "xl/workbook.xml");
  if (!std::regex_search(workbook, sheet,
                         std::regex("<sheet [^>]*name=\"" + name + "\"[^>]*r:id=\"([^\"]+)\"")))
    throw std::runtime_error("no sheet " + name);
  const std::string& rels = corvatel::testing::Part(parts, "xl/_rels/workbook.xml.rels");
  if (!std::regex_search(rels, target,
                         std::regex("Id=\"" + sheet[1].str() + "\"[^>]*Target=\"([^\"]+)\"")))
    throw std::runtime_error("no part of sheet " + name);
  return "xl/" + target[1].str();
}

class CompareBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    place_ = fs::temp_directory_path() / ("corvatel-compare-" + std::to_string(getpid()));
    fs::remove_all(place_);
    fs::create_directories(place_);
  }
  void TearDown() override { fs::remove_all(place_); }

  // A copy of the example's data folder with its batch model; returns the model.
  fs::path DataFolder(const std::string& name) {
    fs::path folder = place_ / name;
    fs::copy(EXAMPLE_DATA, folder, fs::copy_options::recursive);
    fs::copy_file(EXAMPLE_BATCH_MODEL, folder / "Corvatel_Model.xlsm",
                  fs::copy_options::overwrite_existing);
    return folder / "Corvatel_Model.xlsm";
  }

  int Shell(const std::string& command, const std::string& log) {
    int raw = std::system(
        (command + " >" + Quote((place_ / log).string()) + " 2>&1 </dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The batch workbook of the native batch of `model`.
  fs::path RunBatch(const fs::path& model, const std::string& log) {
    EXPECT_EQ(Shell(std::string(CORVATEL_RUN) + " --engine native " + Quote(model.string()), log),
              0)
        << Slurp(place_ / log);
    return model.parent_path() / "_Output_Batch" / ("Batch_output_" + LocalStamp() + ".xlsx");
  }

  fs::path place_;
};

TEST_F(CompareBatchesTest, TwoBatchesThatDifferInOneRateNameTheChangedResults) {
  fs::path a = RunBatch(DataFolder("a"), "a.txt");
  fs::path model_b = DataFolder("b");
  // batchInputs G2: the retail rate escalator of RunID 1, 0.03 in the example.
  corvatel::testing::EditParts(model_b, [](corvatel::testing::XlsxParts& parts) {
    std::string& sheet = corvatel::testing::Part(parts, SheetPart(parts, "batchInputs"));
    corvatel::testing::ReplaceValue(sheet, "G2", "0.05");
  });
  fs::path b = RunBatch(model_b, "b.txt");

  ASSERT_EQ(Shell(std::string(CORVATEL_RUN) + " --compare " + Quote(a.string()) + " " +
                      Quote(b.string()),
                  "compare.txt"),
            0);
  std::string out = Slurp(place_ / "compare.txt");
  EXPECT_THAT(out, HasSubstr("Compared A " + a.string() + " with B " + b.string() +
                             ": 14 runs in both, matched by RunID; "));
  EXPECT_THAT(out, ::testing::ContainsRegex(" results of 1 run differ\n"
                                            "The results that changed most \\(B against A\\):\n"
                                            "(  RunID 1, [^\n]+ -> [^\n]+ \\([+-][0-9.]+%\\)\n){5}"
                                            "The comparison: "));
  EXPECT_THAT(out, Not(HasSubstr("only")));
  fs::path written = a.parent_path() / ("Compare_Batch_output_" + LocalStamp() +
                                        "_Batch_output_" + LocalStamp() + ".xlsx");
  EXPECT_THAT(out, HasSubstr("The comparison: " + written.string() + "\n"));

  // RunID 1's bill savings changed; RunID 2's results, every one of them, did not.
  XlsxWorkbook book(written);
  int run_1_changed = 0, run_2_rows = 0;
  book.ReadSheet("Compare", [&](int row, const std::vector<XlsxCell>& cells) {
    if (row == 1 || cells.size() < 5) return;
    if (cells[0].text == "1" && cells[1].text == "PCT_benefit") {
      EXPECT_GT(cells[4].number, 0) << "RunID 1's PCT_benefit";
      ++run_1_changed;
    }
    if (cells[0].text == "2") {
      ++run_2_rows;
      if (cells[4].kind == XlsxCell::Kind::kNumber)
        EXPECT_EQ(cells[4].number, 0) << "RunID 2's " << cells[1].text;
    }
  });
  EXPECT_EQ(run_1_changed, 1);
  EXPECT_EQ(run_2_rows, 54);

  // The model is no batch result: refused naming it.
  fs::path model_a = place_ / "a" / "Corvatel_Model.xlsm";
  EXPECT_EQ(Shell(std::string(CORVATEL_RUN) + " --compare " + Quote(a.string()) + " " +
                      Quote(model_a.string()),
                  "refused.txt"),
            2);
  EXPECT_THAT(Slurp(place_ / "refused.txt"),
              HasSubstr("corvatel-run: " + model_a.string() + " is no batch result"));
}

}  // namespace
