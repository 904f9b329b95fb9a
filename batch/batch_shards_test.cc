#include "batch/batch_shards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace corvatel {
namespace {

// Every split must give parts in order that cover each run once; a part costs at most its share
// of the total plus one run.
void ExpectBalancedCover(const std::vector<double>& costs, int count) {
  double total = std::accumulate(costs.begin(), costs.end(), 0.0);
  double largest = costs.empty() ? 0 : *std::max_element(costs.begin(), costs.end());
  size_t next = 0;
  for (int i = 1; i <= count; ++i) {
    ShardRange part = ShardOf(costs, {i, count});
    EXPECT_EQ(part.begin, next) << "part " << i;
    EXPECT_LE(part.begin, part.end) << "part " << i;
    double cost = std::accumulate(costs.begin() + part.begin, costs.begin() + part.end, 0.0);
    EXPECT_LE(cost, total / count + largest) << "part " << i;
    next = part.end;
  }
  EXPECT_EQ(next, costs.size());
}

TEST(BatchShardsTest, PartsAreBalancedStretchesOfTheSerialOrder) {
  struct Case {
    const char* name;
    std::vector<double> costs;
    int count;
  };
  std::vector<double> one_big_case(12, 41);  // 20-year runs of one case
  one_big_case[0] += 1;
  std::vector<double> mixed = {3, 3, 63, 0, 0, 41, 41, 3};  // lives 1, 31, 20; two unevaluable
  for (const Case& c : {Case{"even", {5, 5, 5, 5}, 2}, Case{"one big case", one_big_case, 3},
                        Case{"mixed lives", mixed, 3}, Case{"more parts than runs", {3, 3}, 5},
                        Case{"nothing to evaluate", {0, 0, 0}, 2}, Case{"no runs", {}, 3},
                        Case{"one part", mixed, 1}}) {
    SCOPED_TRACE(c.name);
    ExpectBalancedCover(c.costs, c.count);
  }
  // A case that holds every run is split inside: three parts of four runs.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ShardOf(one_big_case, {i, 3}).size(), 4u) << i;
  EXPECT_EQ(ShardOf({5, 5, 5, 5}, {2, 2}).begin, 2u);
}

TEST(BatchShardsTest, ParseShard) {
  ShardSpec shard = ParseShard("2/3");
  EXPECT_EQ(shard.index, 2);
  EXPECT_EQ(shard.count, 3);
  EXPECT_EQ(ParseShard("1/1").count, 1);
  for (const char* bad : {"0/3", "4/3", "3", "/3", "2/", "a/b", "-1/3", "1/10000", "2 /3", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseShard(bad), std::invalid_argument);
  }
  EXPECT_EQ(ShardFileName({2, 3}), "Batch_shard_2_of_3.json");
}

}  // namespace
}  // namespace corvatel
