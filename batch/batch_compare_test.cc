// Two batches compared: batch workbooks written as a batch writes them and read back, the runs
// matched by RunID, each result's difference and relative difference, the runs found in one
// only, the largest changes first, and the files that are no batch result refused naming the
// file and the row.
#include "batch/batch_compare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "batch/batch_workbook.h"
#include "io/xlsx_reader.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;

size_t Field(std::string_view name) {
  for (size_t f = 0; f < kBatchFieldCount; ++f)
    if (kBatchColumns[f].name == name) return f;
  ADD_FAILURE() << name;
  return 0;
}

// A result row of RunID `id` with the named fields set.
BatchResultRow Row(cells::Value id, const std::map<std::string, cells::Value>& fields = {}) {
  BatchResultRow row;
  row[kRunIdField] = id;
  for (const auto& [name, value] : fields) row[Field(name)] = value;
  return row;
}

class BatchCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("corvatel-batch-compare-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "a");
    fs::create_directories(folder_ / "b");
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, const std::vector<BatchResultRow>& rows) {
    fs::path file = folder_ / name;
    WriteBatchWorkbook(file, rows);
    return file;
  }

  fs::path folder_;
};

const ResultDifference& Result(const MatchedRun& run, std::string_view name) {
  return run.results.at(Field(name) - 1);
}

TEST_F(BatchCompareTest, RunsAreMatchedByRunIdAndEachResultDiffers) {
  BatchComparison comparison = CompareBatchResults(
      ReadBatchResults(Write("a/Batch_output_20270104.xlsx",
                             {Row("1", {{"PCT Ratio", 1.25}, {"LCOE", 0.2}, {"COE", 0.0},
                                        {"Payback_Average", -1.5e308}}),
                              Row("2", {{"IRR", "n/a"}, {"LCOE", 0.1}}), Row("3")})),
      ReadBatchResults(Write("b/Batch_output_20270105.xlsx",
                             {Row("2", {{"IRR", 0.05}, {"LCOE", 0.1}}),
                              Row("1", {{"PCT Ratio", 1.0}, {"LCOE", 0.25}, {"COE", 3.0},
                                        {"Payback_Average", 1.5e308}}),
                              Row("4")})));
  ASSERT_EQ(comparison.matched.size(), 2u);
  const MatchedRun& one = comparison.matched[0];
  EXPECT_EQ(one.run_id, "1");
  EXPECT_EQ(one.row_a, 2);
  EXPECT_EQ(one.row_b, 3);
  EXPECT_EQ(one.results.size(), kBatchFieldCount - 1);
  struct Case {
    const MatchedRun& run;
    std::string_view field;
    cells::Value a, b;
    std::optional<double> difference, relative;
    bool changed;
  };
  const MatchedRun& two = comparison.matched[1];
  for (const Case& c : std::vector<Case>{
           {one, "PCT Ratio", 1.25, 1.0, -0.25, -0.2, true},
           {one, "LCOE", 0.2, 0.25, 0.25 - 0.2, (0.25 - 0.2) / 0.2, true},
           {one, "COE", 0.0, 3.0, 3.0, std::nullopt, true},  // from 0: no relative difference
           // Beyond a double: no difference; the workbook holds no infinity.
           {one, "Payback_Average", -1.5e308, 1.5e308, std::nullopt, std::nullopt, true},
           {one, "IRR", {}, {}, std::nullopt, std::nullopt, false},
           {two, "IRR", "n/a", 0.05, std::nullopt, std::nullopt, true},
           {two, "LCOE", 0.1, 0.1, 0.0, 0.0, false},
       }) {
    SCOPED_TRACE(std::string(c.field) + " of RunID " + c.run.run_id);
    const ResultDifference& result = Result(c.run, c.field);
    EXPECT_EQ(result.a, c.a);
    EXPECT_EQ(result.b, c.b);
    EXPECT_EQ(result.difference, c.difference);
    EXPECT_EQ(result.relative, c.relative);
    EXPECT_EQ(result.changed, c.changed);
  }
  ASSERT_EQ(comparison.only_a.size(), 1u);
  EXPECT_EQ(comparison.only_a[0].run_id, "3");
  EXPECT_EQ(comparison.only_a[0].row, 4);
  ASSERT_EQ(comparison.only_b.size(), 1u);
  EXPECT_EQ(comparison.only_b[0].run_id, "4");

  std::vector<std::string> largest;
  for (const ResultChange& change : LargestChanges(comparison, 4))
    largest.push_back(change.run->run_id + " " + kBatchColumns[change.result->field].name);
  // A change without a relative difference first, in the rows' order, then the largest
  // relative difference (LCOE's 25% before PCT Ratio's 20%).
  EXPECT_THAT(largest, ElementsAre("1 COE", "1 Payback_Average", "2 IRR", "1 LCOE"));

  ReportTable table = ComparisonTable(comparison);
  EXPECT_EQ(table.records.size(), 2 * (kBatchFieldCount - 1));
  EXPECT_THAT(table.records[Field("PCT Ratio") - 1],
              ElementsAre("1", "PCT Ratio", 1.25, 1.0, -0.25, -0.2));
  EXPECT_THAT(RunsInOneOnlyTable(comparison).records,
              ElementsAre(ElementsAre("3", "A", 4), ElementsAre("4", "B", 4)));
}

TEST_F(BatchCompareTest, FilesThatAreNoBatchResultAreRefusedNamingTheFileAndRow) {
  std::vector<testing::FixtureCell> header;
  for (const BatchField& field : kBatchColumns) header.push_back(std::string(field.name));
  std::vector<testing::FixtureCell> wrong_header = header;
  wrong_header[3] = std::string("PCT");
  struct Case {
    std::string name;
    std::vector<testing::FixtureSheet> sheets;  // none: a text file
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"text.xlsx", {}, "text.xlsx"},
           {"other.xlsx", {{"Results", {header}}}, "it has no sheet \"Batch_output\""},
           {"empty.xlsx", {{"Batch_output", {}}}, "its sheet \"Batch_output\" is empty"},
           {"header.xlsx",
            {{"Batch_output", {wrong_header}}},
            "Batch_output!D1 holds the text \"PCT\", not the column name \"PCT Ratio\""},
           {"no_id.xlsx",
            {{"Batch_output", {header, {std::string("1")}, {std::monostate(), 0.5}}}},
            "no_id.xlsx, Batch_output row 3: the RunID (column A) is empty"},
           {"twice.xlsx",
            {{"Batch_output", {header, {std::string("7")}, {std::string("8")}, {7.0}}}},
            "twice.xlsx, Batch_output row 4: RunID 7 is that of row 2 too"},
       }) {
    SCOPED_TRACE(c.name);
    fs::path file = folder_ / c.name;
    if (c.sheets.empty())
      std::ofstream(file) << "RunID,IRR\n1,0.1\n";
    else
      testing::WriteXlsx(file, c.sheets);
    try {
      ReadBatchResults(file);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(file.string()));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST_F(BatchCompareTest, TheComparisonIsWrittenBesideAAndTheConsoleNamesTheLargestChanges) {
  fs::path a = Write("a/Batch_output_20270104.xlsx",
                     {Row("1", {{"RIM Ratio", 0.8}, {"Yr1_TotalBill_Post", 1000.0}}), Row("2")});
  fs::path b = Write("b/Batch_output_20270104.xlsx",
                     {Row("1", {{"RIM Ratio", 0.8}, {"Yr1_TotalBill_Post", 1100.0}}), Row("5")});
  std::ostringstream out;
  fs::path written = CompareBatches(a, b, out);
  EXPECT_EQ(written, folder_ / "a" / "Compare_Batch_output_20270104_Batch_output_20270104.xlsx");
  EXPECT_EQ(out.str(),
            "Compared A " + a.string() + " with B " + b.string() +
                ": 1 run in both, matched by RunID (the batch workbooks hold no inputs to match "
                "runs of different RunIDs on); 1 result of 1 run differs\n"
                "The results that changed most (B against A):\n"
                "  RunID 1, Yr1_TotalBill_Post: 1000 -> 1100 (+10%)\n"
                "Runs in A only: RunID 2 (row 3)\n"
                "Runs in B only: RunID 5 (row 3)\n"
                "The comparison: " +
                written.string() + "\n");

  std::vector<std::vector<XlsxCell>> rows;
  {
    // Closed before the second comparison, which on Windows cannot move a file held open.
    XlsxWorkbook book(written);
    EXPECT_THAT(book.SheetNames(), ElementsAre("Compare", "Runs in one only", "Files"));
    book.ReadSheet("Compare",
                   [&](int, const std::vector<XlsxCell>& cells) { rows.push_back(cells); });
  }
  ASSERT_EQ(rows.size(), kBatchFieldCount);
  const std::vector<XlsxCell>& bill = rows[Field("Yr1_TotalBill_Post")];
  ASSERT_EQ(bill.size(), 6u);
  EXPECT_EQ(bill[1].text, "Yr1_TotalBill_Post");
  EXPECT_EQ(bill[4].number, 100.0);
  EXPECT_DOUBLE_EQ(bill[5].number, 0.1);

  // A second comparison keeps the first under its time.
  std::ostringstream again;
  CompareBatches(a, b, again);
  EXPECT_THAT(again.str(), HasSubstr("is kept as Compare_Batch_output_20270104_"));
}

}  // namespace
}  // namespace corvatel
