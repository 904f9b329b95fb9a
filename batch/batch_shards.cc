/*
 * Splits a batch's runs into contiguous parts of similar cost. SerialOrder and SerialCosts walk
 * the cases and their runs in the same order, so a position in one list means the same run in the
 * other. ShardOf turns the costs into a half-open range of those positions, for a part such as
 * ParseShard reads and range-checks.
 */
#include "batch/batch_shards.h"

#include <stdexcept>

namespace corvatel {
namespace {

bool ParseCount(std::string_view text, int& value) {
  // At most four digits keep the value at or below 9999, so the multiplication below cannot
  // overflow.
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

ShardSpec ParseShard(std::string_view text) {
  size_t slash = text.find('/');
  ShardSpec shard;
  if (slash == std::string_view::npos || !ParseCount(text.substr(0, slash), shard.index) ||
      !ParseCount(text.substr(slash + 1), shard.count) || shard.index < 1 ||
      shard.index > shard.count)
    throw std::invalid_argument("--shard takes I/N, the part I of N parts with 1 <= I <= N <= "
                                "9999 (for example 2/3); \"" +
                                std::string(text) + "\" is not such a part");
  return shard;
}

std::vector<size_t> SerialOrder(const BatchPlan& plan) {
  std::vector<size_t> order;
  order.reserve(plan.runs.size());
  for (const BatchCase& c : plan.cases) order.insert(order.end(), c.runs.begin(), c.runs.end());
  return order;
}

std::vector<double> SerialCosts(const BatchPlan& plan) {
  std::vector<double> costs;
  for (const BatchCase& c : plan.cases) {
    bool first = true;
    for (size_t r : c.runs) {
      const BatchRun& run = plan.runs[r];
      costs.push_back(run.problem.empty() ? 2.0 * run.nYear + 1 + (first ? 1 : 0) : 0.0);
      first = false;
    }
  }
  return costs;
}

ShardRange ShardOf(const std::vector<double>& costs, ShardSpec shard) {
  double total = 0;
  for (double cost : costs) total += cost;
  // Part i starts at the first run whose cost before it reaches (i - 1) / N of the total.
  auto start = [&](int part) -> size_t {
    if (part > shard.count) return costs.size();
    if (part == 1) return 0;
    // With no cost to weigh, the runs are divided by number: three runs in two parts give [0, 1)
    // and [1, 3).
    if (total == 0) return costs.size() * (part - 1) / shard.count;
    double before = 0;
    for (size_t p = 0; p < costs.size(); ++p) {
      if (before * shard.count >= total * (part - 1)) return p;
      before += costs[p];
    }
    return costs.size();
  };
  // The end is the next part's start, so neighbours meet without gap or overlap. For costs 5, 5,
  // 5, 5 in two parts, part 2 starts at 2, where 10 * 2 reaches 20 * 1.
  return {start(shard.index), start(shard.index + 1)};
}

std::string ShardFileName(ShardSpec shard) {
  return "Batch_shard_" + std::to_string(shard.index) + "_of_" + std::to_string(shard.count) +
         ".json";
}

}  // namespace corvatel
