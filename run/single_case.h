// The single-case run: one evaluation of the case on the Inputs sheet, a progress line per
// pass and year, the captured bill and cost-of-service tables, the pro-forma rows, a saved
// copy of the model, and the bill and cost-of-service reports.
#ifndef CORVATEL_RUN_SINGLE_CASE_H_
#define CORVATEL_RUN_SINGLE_CASE_H_

#include <ostream>

#include "host/cell_value.h"
#include "run/case_results.h"
#include "run/run_context.h"

namespace corvatel {

// The tables captured during the passes, for the reports.
struct SingleCaseCaptures {
  double Yr1_NEM_Costs = 0;  // byMonthCoS D69 after year 1 of the Pre pass
  cells::Value Yr1COS_Pre;  // byMonthCoS E71 then
  host::Block CalcPreTab1, CoSPreTab1, CalcPreTab20, CalcPostTab1, CoSPostTab1, CalcPostTab20;
};

// Runs the case after start-up: the evaluation, the model copy in "_Output_Model", closing the
// model unsaved, quitting the host, then the two reports, the charts workbook and the annual
// table as CSV (run/case_results.h). Progress lines go to `out`. Returns the case's summary
// with the files written so far (its record comes after).
CaseSummary RunSingleCase(RunContext& context, std::ostream& out);

// The cost-of-service table of year 1 of the Pre pass as the report shows it: the model's
// D69 (the NEM costs) set to 0 and its E71 (the total) less those costs.
host::Block AdjustedCostOfService(const host::Block& captured, double Yr1_NEM_Costs,
                                  const cells::Value& Yr1COS_Pre);

}  // namespace corvatel

#endif  // CORVATEL_RUN_SINGLE_CASE_H_
