#include "batch/batch_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel {
namespace {

using json = nlohmann::ordered_json;

// A run of sheet row `row` with year-1 bill savings `savings` and PCT Ratio `pct`; `outcome`
// other than "evaluated" leaves it without results.
ShardRow FinishedRun(int row, cells::Value savings, cells::Value pct,
             const std::string& outcome = "evaluated") {
  ShardRow run;
  run.sheet_row = row;
  run.without_results = outcome != "evaluated";
  run.record = {{"host", "the program's own formula engine"},
                {"result", {{"outcome", outcome}}}};
  if (!run.without_results) {
    run.fields[28] = savings;
    run.fields[3] = pct;
    for (size_t f : {4, 5, 6, 7, 8, 53}) run.fields[f] = 1.0;
  }
  return run;
}

TEST(BatchSummaryTest, ATableOfRunsGivesItsLines) {
  struct Case {
    std::vector<ShardRow> runs;
    std::string first_lines;  // the lines before the headline results
    std::string savings, pct;
  } cases[] = {
      {{FinishedRun(2, 100.0, 0.5), FinishedRun(3, 300.0, 1.5), FinishedRun(4, 200.0, "n/a")},
       "Summary: 3 runs, 3 evaluated, 0 failed, 0 not evaluated\n",
       "  Yr1_TotalBillSavings: 100.00, 200.00, 300.00\n",
       "  PCT Ratio: 0.500, 1.000, 1.500 (2 runs)\n"},
      {{FinishedRun(2, 100.0, 0.5), FinishedRun(3, {}, {}, "failed"), FinishedRun(5, 400.0, 2.0),
        FinishedRun(6, {}, {}, "not evaluated"), FinishedRun(9, {}, {}, "failed")},
       "Summary: 5 runs, 2 evaluated, 2 failed (batchInputs rows 3, 9), 1 not evaluated "
       "(batchInputs row 6)\n",
       "  Yr1_TotalBillSavings: 100.00, 250.00, 400.00\n",
       "  PCT Ratio: 0.500, 1.250, 2.000\n"},
  };
  for (const Case& c : cases) {
    BatchSummary summary = SummarizeBatch(c.runs);
    summary.wall_seconds = 12.5;
    summary.files = {"/data/_Output_Batch/Batch_output_20200625.xlsx",
                     "/data/_Output_Batch/Batch_output_20200625.csv"};
    std::string text = SummaryText(summary);
    EXPECT_EQ(text.substr(0, c.first_lines.size()), c.first_lines) << text;
    EXPECT_THAT(text, ::testing::HasSubstr("Computed by: the program's own formula engine\n"
                                           "Wall time: 12.5 seconds\n"));
    EXPECT_THAT(text, ::testing::HasSubstr(c.savings));
    EXPECT_THAT(text, ::testing::HasSubstr(c.pct));
    EXPECT_THAT(text, ::testing::EndsWith(
                          "Files written:\n"
                          "  /data/_Output_Batch/Batch_output_20200625.xlsx\n"
                          "  /data/_Output_Batch/Batch_output_20200625.csv\n"));
    json record = SummaryJson(summary);
    EXPECT_EQ(record["runs"], c.runs.size());
    EXPECT_EQ(record["files"], json({"Batch_output_20200625.xlsx", "Batch_output_20200625.csv"}));
  }
  // Nothing evaluated: no headline results.
  std::string none = SummaryText(SummarizeBatch({FinishedRun(2, {}, {}, "failed")}));
  EXPECT_EQ(none,
            "Summary: 1 run, 0 evaluated, 1 failed (batchInputs row 2), 0 not evaluated\n"
            "Computed by: the program's own formula engine\n");
}

}  // namespace
}  // namespace corvatel
