// The avoided-cost tables of a batch's runs, and what the model's AvoidCosts sheet holds
// between runs. Every run writes the prices of its years into AvoidCosts from column B, and the
// columns of years beyond its life keep what earlier runs wrote there, so a run's results can
// hang on the runs before it. A process that begins in the middle of the batch's serial order
// (a later part, a resumed one) therefore replays those runs' tables into AvoidCosts first and
// evaluates each run against what the serial batch would hold there.
#ifndef CORVATEL_BATCH_AVOIDED_COST_REPLAY_H_
#define CORVATEL_BATCH_AVOIDED_COST_REPLAY_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_table.h"
#include "run/run_context.h"
#include "valuation/avoided_cost.h"

namespace corvatel {

// The avoided-cost tables read so far, the latest first. Every run of a case reads the file of
// the case's utility and zone, mostly for the same life, and cases of one utility and zone
// share it, so a table is read once and written to AvoidCosts by every run that needs it.
class AvoidedCostCache {
 public:
  // The table AvoidedCost (valuation/avoided_cost.h) gives for these arguments, read on first
  // use. Throws as AvoidedCost does.
  std::shared_ptr<const ACdata> Get(const std::string& data_folder_rev, const std::string& Utility,
                                    const std::string& CZ, int year, int nYear);

 private:
  static constexpr size_t kEntries = 4;  // up to 4.3 MB each
  struct Entry {
    std::string Utility, CZ;
    int year, nYear;
    std::shared_ptr<const ACdata> table;
  };
  std::deque<Entry> entries_;
};

// The table a run of the serial batch wrote into AvoidCosts, found again without writing to the
// model; nullptr where the run wrote none (it failed before). It may set the context's life and
// technology, as preparing the run does.
using WrittenAvoidCosts =
    std::function<std::shared_ptr<const ACdata>(const BatchCase& c, const BatchRun& run)>;

// Puts into AvoidCosts what the serial batch holds there when it reaches serial position
// `position` of `order` (batch_shards.h): each column as the last earlier run that reached it
// wrote it; AvoidCosts is left alone where no earlier run wrote a table. `written` is asked only
// about the runs that can be evaluated and reach beyond the columns found so far, latest
// first. The context's life and technology are left as they were found.
// REQUIRES: context.wksAC is set; `order` holds positions in plan.runs.
void ReplayAvoidCosts(RunContext& context, const BatchPlan& plan, const std::vector<size_t>& order,
                      size_t position, const WrittenAvoidCosts& written);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_AVOIDED_COST_REPLAY_H_
