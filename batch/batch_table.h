// The batch table `BatchInputs` and the plan of a batch: the value block start-up read from
// "batchInputs"!A1:DF2000, split into its header row and its filled rows; the run each filled
// row describes, checked before the first run is evaluated; and the cases the runs form.
//
// Columns are found by their header text, which must match exactly (case, spaces,
// punctuation, the degree sign); where a column stands does not matter, and a column the
// program does not name is ignored. A row is filled when any of its cells holds a value,
// wherever it stands; all-empty rows are dropped.
//
// Callers may rely on:
// - a table that cannot serve as a whole is refused before anything is evaluated, with an
//   InputError naming the sheet, the columns or the rows at fault: a header the run needs is
//   missing or stands in two columns, or a Load Shape ID is paired with more than one
//   combination of utility, zone and sector (the runs of a case are selected by Load Shape ID
//   alone, so such a table would evaluate rows under another row's keys);
// - a run that cannot be evaluated on its own (its RunID, case keys, life, rates, technology
//   or technology inputs) carries the reason in `problem`, naming its cell and value, and
//   keeps its place in its case.
#ifndef CORVATEL_BATCH_BATCH_TABLE_H_
#define CORVATEL_BATCH_BATCH_TABLE_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cell_value.h"
#include "run/rate_schedule.h"
#include "run/technology.h"

namespace corvatel {

inline constexpr char kBatchSheet[] = "batchInputs";

// The four case keys, in case-key order.
inline constexpr const char* kCaseKeys[] = {"Load Shape ID", "Utility",
                                            "IOU Baseline Territory / Climate Zone", "Sector"};

struct BatchRow {
  int sheet_row;                       // 2 for the first row below the headers
  std::vector<cells::Value> cells;  // from column A
};

class BatchTable {
 public:
  // The block's first row holds the headers and lies in sheet row 1.
  explicit BatchTable(const host::Block& block);

  const std::vector<BatchRow>& rows() const { return rows_; }

  // The column of `header`, counted from 0 (A = 0); nullopt when no header reads so. Throws
  // InputError naming both cells when two columns carry the header.
  std::optional<size_t> Column(std::string_view header) const;

  // The row's cell in `column`; empty beyond the row's last cell.
  const cells::Value& Value(const BatchRow& row, size_t column) const;

  // "batchInputs!AC7 (NEM Generator Useful Life (Yrs))"
  std::string Label(const BatchRow& row, size_t column) const;

 private:
  std::map<std::string, std::vector<size_t>, std::less<>> columns_;  // header -> its columns
  std::vector<BatchRow> rows_;
};

struct BatchRun {
  const BatchRow* row = nullptr;  // its cells, for the transfer into Inputs
  // The whole part of "RunID" as decimal text (7 and 7.0 give "7"); empty when the cell
  // holds no number.
  std::optional<std::string> RunID;
  // Why the run cannot be evaluated, naming the cell and its value; empty when it can.
  std::string problem;
  std::string LoadShapeID;
  int nYear = 0;  // the whole part of the useful life, 1..31
  std::vector<PassYear> pre_years, post_years;
  Technology technology;  // only its Tech where the technology's inputs are at fault
};

struct BatchCase {
  std::string LoadShapeID;
  // The keys as the table holds them (written to Inputs C8, C9, C10) and as text.
  cells::Value Utility, UtilityArea, Sector;
  std::string UtilityText, UtilityAreaText, CZ;
  std::vector<size_t> runs;  // positions in BatchPlan::runs, in table order
};

struct BatchPlan {
  std::vector<BatchRun> runs;    // one per filled row, in table order
  std::vector<BatchCase> cases;  // `InputList`: in order of first appearance
};

// Checks every run and forms the cases. A table without filled rows needs no column and
// gives an empty plan. Throws InputError for the table-wide faults listed above.
// The returned runs point into `table`, which must outlive the plan.
BatchPlan PlanBatch(const BatchTable& table);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_TABLE_H_
