#include "batch/avoided_cost_replay.h"

namespace corvatel {

std::shared_ptr<const ACdata> AvoidedCostCache::Get(const std::string& data_folder_rev,
                                                    const std::string& Utility,
                                                    const std::string& CZ, int year, int nYear) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->Utility != Utility || it->CZ != CZ || it->year != year || it->nYear != nYear) continue;
    Entry entry = *it;
    entries_.erase(it);
    entries_.push_front(entry);
    return entry.table;
  }
  auto table =
      std::make_shared<const ACdata>(AvoidedCost(data_folder_rev, Utility, CZ, year, nYear));
  entries_.push_front({Utility, CZ, year, nYear, table});
  if (entries_.size() > kEntries) entries_.pop_back();
  return table;
}

void ReplayAvoidCosts(RunContext& context, const BatchPlan& plan, const std::vector<size_t>& order,
                      size_t position, const WrittenAvoidCosts& written) {
  context.progress.step = "restoring the avoided costs of the runs before";
  std::vector<size_t> case_of(plan.runs.size(), 0);
  for (size_t c = 0; c < plan.cases.size(); ++c)
    for (size_t r : plan.cases[c].runs) case_of[r] = c;
  // Finding the runs' tables again sets their life and technology; the replay leaves the
  // context's as it found them, so that it changes nothing but AvoidCosts.
  const int life = context.nYear;
  const Technology technology = context.technology;
  ACdata composite;
  for (size_t p = position; p-- > 0;) {
    const BatchRun& run = plan.runs[order[p]];
    if (!run.problem.empty() || static_cast<size_t>(run.nYear) <= composite.years.size()) continue;
    std::shared_ptr<const ACdata> prices = written(plan.cases[case_of[order[p]]], run);
    if (!prices) continue;
    for (size_t j = composite.years.size(); j < prices->years.size(); ++j) {
      composite.years.push_back(prices->years[j]);
      composite.prices.push_back(prices->prices[j]);
    }
  }
  context.nYear = life;
  context.technology = technology;
  if (!composite.years.empty()) WriteAvoidCosts(*context.wksAC, composite);
}

}  // namespace corvatel
