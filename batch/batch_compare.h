// Two batches compared run by run (corvatel-run --compare A B): two batch workbooks read back
// (batch_workbook.h, the sheet "Batch_output" of the 55 result columns, kBatchColumns), their
// runs matched, and for every result of every run found in both, the value in A and in B, the
// difference and the relative difference; then the comparison workbook
// "Compare_<A stem>_<B stem>.xlsx" beside A, and the results that changed most.
//
// The batch workbook holds a run's RunID and results, not its inputs: runs are matched by
// RunID, and those whose RunID only one of the two holds are listed as found in one only.
// Callers may rely on: a file that is not a batch workbook, and a row whose RunID is empty or
// that repeats an earlier row's, are refused naming the file and the row; the comparison
// workbook appears whole or not at all (reports/report_workbook.h), an earlier one of its name
// kept (io/earlier_outputs.h).
#ifndef CORVATEL_BATCH_BATCH_COMPARE_H_
#define CORVATEL_BATCH_BATCH_COMPARE_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_results.h"
#include "reports/report_workbook.h"

namespace corvatel {

// One batch workbook's runs, in the order of its rows.
struct BatchResultsRead {
  std::filesystem::path file;
  struct Run {
    int row = 0;         // the sheet row, from 2
    std::string run_id;  // as the RunID cell shows it: "12"
    BatchResultRow fields;
  };
  std::vector<Run> runs;
};

// Reads the batch workbook `file`. Throws std::runtime_error naming the file for a file that is
// not an xlsx workbook, lacks the sheet "Batch_output" or whose first row is not the 55 result
// columns in their order (naming the cell), and naming the row for a row without a RunID or
// with the RunID of an earlier row.
BatchResultsRead ReadBatchResults(const std::filesystem::path& file);

// A result of one run in both batches. `difference` is B - A where both are numbers;
// `relative` that difference over |A| where A is not 0 (0 where both are 0).
struct ResultDifference {
  size_t field = 0;  // position in kBatchColumns, from 1 (RunID is not compared)
  cells::Value a, b;
  std::optional<double> difference, relative;
  bool changed = false;  // a and b differ in kind or value
};

struct MatchedRun {
  std::string run_id;
  int row_a = 0, row_b = 0;
  std::vector<ResultDifference> results;  // fields 2 to 55, in their order
};

struct RunInOneOnly {
  std::string run_id;
  int row = 0;
};

struct BatchComparison {
  std::vector<MatchedRun> matched;  // in A's order
  std::vector<RunInOneOnly> only_a, only_b;
};

// The runs of `a` and `b` matched by RunID.
BatchComparison CompareBatchResults(const BatchResultsRead& a, const BatchResultsRead& b);

// The comparison as a table, one record per run in both and result: "RunID", "Result", "A",
// "B", "Difference", "Relative difference" (empty where not a number).
ReportTable ComparisonTable(const BatchComparison& comparison);

// The runs found in one batch only: "RunID", "Batch" ("A" or "B"), "Row".
ReportTable RunsInOneOnlyTable(const BatchComparison& comparison);

// The changed results, at most `count`, largest relative difference first: a change from 0,
// and a change that is not between two numbers, come before every relative difference.
struct ResultChange {
  const MatchedRun* run;
  const ResultDifference* result;
};
std::vector<ResultChange> LargestChanges(const BatchComparison& comparison, size_t count);

// "Compare_Batch_output_20270104_Batch_output_20270105.xlsx".
std::string ComparisonName(const std::filesystem::path& a, const std::filesystem::path& b);

// Reads `a` and `b`, compares them, writes the comparison workbook beside `a` and says on `out`
// what was compared, the results that changed most and where the workbook is. Returns the
// workbook's path. Throws std::runtime_error as ReadBatchResults does, and naming the workbook
// where it cannot be written.
std::filesystem::path CompareBatches(const std::filesystem::path& a, const std::filesystem::path& b,
                                     std::ostream& out);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_COMPARE_H_
