// The charts of a batch, as sheets of the charts workbook (reports/charts_workbook.h),
// "_Output_Batch/Batch_charts_<yyyymmdd>.xlsx" beside the batch workbook. A sheet per
// technology, from the runs that have results, a row per run, the runs in one order for every
// chart, by the PCT ratio from lowest to highest (a run without one last), each labelled
// "RunID 6 · SMB_01" (its RunID and, where its record names one, its case):
// - the cost-effectiveness ratios PCT, RIM and TRC of each run, one line per ratio, with the
//   break-even ratio 1.0;
// - the bill savings and the avoided costs per kWh generated of each run;
// - PCT against RIM, one point per run labelled by its RunID, with the lines PCT = 1 and
//   RIM = 1.
// A run without results (not evaluated, failed) or a field without a number adds no point; a
// technology without any is left out.
#ifndef CORVATEL_BATCH_BATCH_CHARTS_H_
#define CORVATEL_BATCH_BATCH_CHARTS_H_

#include <vector>

#include "reports/charts_workbook.h"
#include "batch/batch_checkpoint.h"

namespace corvatel {

// Sheets in the order the technologies first appear among `runs` (serial order).
std::vector<ChartSheet> BatchCharts(const std::vector<ShardRow>& runs);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_CHARTS_H_
