// The result row of a batch run: 55 fields in the fixed order of the batch workbook's
// columns, where each field's value comes from, and the conversion of the numeric fields
// before the workbook is written.
//
// Fields 2 to 11 and 16 to 55 are harvested from ProFormaResults after the run's last
// recalculation; fields 12 to 15 are the year-1 captures of the two passes; field 1 is the
// run's "RunID". Fields 1 to 9 are written as they are; fields 10 to 55 become numbers.
#ifndef CORVATEL_BATCH_BATCH_RESULTS_H_
#define CORVATEL_BATCH_BATCH_RESULTS_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "host/cell_value.h"
#include "reports/report_workbook.h"
#include "run/model_cells.h"

namespace corvatel {

struct BatchField {
  const char* name;
  // The ProFormaResults cell the field is harvested from; nullptr for fields 1 and 12 to 15.
  const char* harvest;
  // Where the value comes from, for messages: the harvested cell or the captures.
  const char* source;
};

inline constexpr size_t kBatchFieldCount = 55;

// `BatchColumns`, field 1 first.
extern const std::array<BatchField, kBatchFieldCount> kBatchColumns;

// The ProFormaResults cells a batch harvests, each named by its field, as entries of the
// model's table of cells (run/model_cells.h).
std::vector<ModelCell> BatchHarvestCells();

// Positions (from 0) of the fields the run fills itself.
inline constexpr size_t kRunIdField = 0;
inline constexpr size_t kYr1COS_Pre = 11;
inline constexpr size_t kYr1COS_Post = 12;
inline constexpr size_t kYr1_TotalBill_Pre = 13;
inline constexpr size_t kYr1_TotalBill_Post = 14;
// Fields from this position on ("LCOE" on) are converted to numbers.
inline constexpr size_t kFirstNumberField = 9;

// One run's fields; every field starts empty.
using BatchResultRow = std::array<cells::Value, kBatchFieldCount>;

// Converts fields 10 to 55 of `row` to numbers: a number stays, an empty field stays empty,
// a text that is exactly one finite decimal number (surrounding spaces allowed, "1,234" is
// not) becomes that number, any other text becomes empty. Returns the positions of the
// fields emptied that way, with the values they held, so they can be reported.
struct DroppedField {
  size_t field;
  cells::Value value;
};
std::vector<DroppedField> ConvertNumberFields(BatchResultRow& row);

// The batch results as the batch workbook's table: the 55 names, then one record per row.
ReportTable BatchResultsTable(const std::vector<BatchResultRow>& rows);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_RESULTS_H_
