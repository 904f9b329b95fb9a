// The charts of a run, as sheets of the charts workbook (reports/charts_workbook.h).
// A single case, "_Output_Brevant/<CaseDesc>_Charts_<yyyymmdd>.xlsx":
// - "Monthly bills": each month's bill, Pre and Post, of year 1 and of the last year;
// - "Cost of service": each month's cost of service, Pre and Post, of year 1;
// - "Over the life": each year's bill savings (Pre less Post), avoided costs and energy;
// - "Average day": for each month the average hour of the day of load, generation, storage
//   flow and net load (load less generation plus storage), from the Post profile written to the
//   model; a chart per month.
#ifndef CORVATEL_RUN_CASE_CHARTS_H_
#define CORVATEL_RUN_CASE_CHARTS_H_

#include <string>
#include <vector>

#include "host/cell_value.h"
#include "reports/charts_workbook.h"
#include "run/annual_evaluation.h"
#include "run/single_case.h"

namespace corvatel {

// `post_profile`: the Post profile block (a header row, then one row an hour: LoadID, Date,
// Hour_num, Month, Day, Consumption_kW, Consumption_kWh, NEM_kWh, Storage_kWh).
std::vector<ChartSheet> SingleCaseCharts(const SingleCaseCaptures& captures,
                                         const ImpactsTables& impacts,
                                         const host::Block& post_profile, int nYear);

}  // namespace corvatel

#endif  // CORVATEL_RUN_CASE_CHARTS_H_
