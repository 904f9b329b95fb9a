// The batch run: every run of the model's "batchInputs" sheet evaluated against the model,
// case by case, its 55 result fields harvested, and all result rows written into the batch
// workbook "_Output_Batch/Batch_output_<date>.xlsx", with the batch record
// "Batch_record_<date>.json" (batch_record.h) and the charts workbook "Batch_charts_<date>.xlsx"
// (batch_charts.h) beside it; then the model is closed without saving and the spreadsheet
// application quits, so a batch leaves the model file as it was.
//
// Per case the keys go to Inputs C8:C10 and the case's load into the profile sheet once; per
// run the avoided costs go to AvoidCosts (unless, while only what changed is recalculated, the
// model holds the same table from the run before), the run's 42 inputs to the Inputs sheet,
// and the Pre and Post passes run year by year; a run costs 2 x life + 1 recalculations. The
// console gets two progress lines per run:
//   12. PreLoad:  Case X & 20 projected years
//   12. PostLoad: Case X & Tech Wind & 20 projected years
//
// Failures:
// - values of batchInputs below row 2000 or right of column DF, which no batch reads, are
//   warned of in the batch's first line ("Warning: batchInputs rows 2001 to 2006 hold values
//   the batch does not read ..."; of a launcher's workers, part 1's alone), which the batch
//   record keeps (batch_table_extent.h);
// - a table that cannot serve as a whole (see batch_table.h) ends the program before any run;
// - a run that cannot be evaluated (see BatchRun::problem), or a case whose load shape has no
//   hour in the load year, is not evaluated: a console line names its sheet row and the
//   reason, its result row keeps only its RunID, and the batch goes on;
// - a run that fails during its evaluation (a missing weather or avoided-cost file, a model
//   cell without the number the run needs) is reported the same way, its row keeping only its
//   RunID, and the batch goes on; the next run rewrites every model cell it depends on;
// - a failure of the spreadsheet host (HostError) ends the batch: the result rows finished
//   until then are written to "Batch_output_<date>_incomplete.xlsx" first, and the error
//   names that file;
// - a harvested field 10 to 55 that is not a number is left empty, with a console line naming
//   the run, the field and the value;
// - an earlier batch workbook of the same name is kept, with its record and charts, under the
//   time it was written ("Batch_output_<date>_093015.xlsx", io/earlier_outputs.h), with a
//   console line for each naming both;
// - a batch workbook that cannot be written under its name (a folder in its place; on Windows,
//   a file of that name open in Excel) is written under its name with the time of writing
//   added, "Batch_output_<date>_143205.xlsx", with a console line giving both names.
#ifndef CORVATEL_BATCH_BATCH_RUN_H_
#define CORVATEL_BATCH_BATCH_RUN_H_

#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_shards.h"
#include "batch/batch_summary.h"
#include "run/run_context.h"

namespace corvatel {

// Which runs of the batch this process evaluates and where their rows go. Every run is
// evaluated here, whichever process evaluates it, in the same way; a part only chooses its
// stretch of the serial order (batch_shards.h).
struct BatchSelection {
  // None: the whole batch, its workbook written at the end. A part: only its runs, their rows
  // written into the part's file "_Output_Batch/Batch_shard_<I>_of_<N>.json" after every run
  // (batch_checkpoint.h); the merge (batch_merge.h) writes the batch workbook.
  std::optional<ShardSpec> shard;
  // A part keeps the runs its file holds, when the batch's fingerprint is unchanged, and
  // evaluates only the others; a changed batch is refused naming what changed.
  bool resume = false;
  // No "Runs without results" line of the part's own (the merge prints it for the batch).
  bool quiet_summary = false;
};

// Runs the batch after start-up. Progress and problem lines go to `out`. Returns the batch's
// summary (batch_summary.h); a part's is empty, its merge gives the batch's.
// REQUIRES: start-up in batch mode has filled `context` (batch_block, InputData, BackBone).
BatchSummary RunBatch(RunContext& context, std::ostream& out, const BatchSelection& selection = {});

// The checks a batch makes before its first run, and what it would find on its way, without
// evaluating a run or writing to the model (a cluster's login node checks a batch so before
// submitting it). Prints to `out`:
//   Warning: batchInputs rows 2001 to 2006 hold values the batch does not read ...   if any
//   batchInputs row 7 (RunID 6) would not be evaluated: <why>     one per such run
//   Missing: the weather file _Input_WX/a.csv; the runs that read it would fail
//   Batch: 14 runs in 3 cases, 13 to be evaluated
//   Part 1 of 3: 5 runs, 207 recalculations                       one per part of `parts`
// Throws as the batch's start would (a table that cannot serve as a whole).
// REQUIRES: as RunBatch; parts >= 1.
void PreviewBatch(RunContext& context, std::ostream& out, int parts);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_RUN_H_
