// The charts of a batch, as sheets of the charts workbook (reports/charts_workbook.h),
// "_Output_Batch/Batch_charts_<yyyymmdd>.xlsx" beside the batch workbook. A sheet per
// technology, from the runs that have results:
// - the spread of the cost-effectiveness ratios PCT, RIM and TRC over the runs: each ratio's
//   values ranked from lowest to highest, one line per ratio;
// - the spread of the bill savings and the avoided costs per kWh generated, ranked the same way;
// - PCT against RIM, one point per run.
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
