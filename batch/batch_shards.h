// How a batch is split into parts that separate processes evaluate. A batch is its list of
// runs in the order the serial batch evaluates them (case by case, each case's runs in table
// order); part I of N is a stretch of that list, chosen so that the parts cost about the same
// in recalculations of the model. A case that holds most of the runs is split like any other
// stretch of the list.
#ifndef CORVATEL_BATCH_BATCH_SHARDS_H_
#define CORVATEL_BATCH_BATCH_SHARDS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_table.h"

namespace corvatel {

struct ShardSpec {
  int index = 1;  // 1..count
  int count = 1;
};

// "I/N" with 1 <= I <= N <= 9999, digits only. Throws std::invalid_argument saying what is
// expected otherwise.
ShardSpec ParseShard(std::string_view text);

// The runs of the plan (positions in plan.runs) in the order the serial batch evaluates them.
std::vector<size_t> SerialOrder(const BatchPlan& plan);

// What a run at each serial position costs the office: 2 x life + 1 recalculations for a run
// that can be evaluated, nothing for one that cannot, and one more for the first run of a case
// (the case's load written into the profile sheet).
std::vector<double> SerialCosts(const BatchPlan& plan);

// The serial positions [begin, end) of part `shard`: parts in order, together covering every
// run once, each about total / count of the cost. With more parts than runs, some are empty.
struct ShardRange {
  size_t begin = 0, end = 0;
  size_t size() const { return end - begin; }
};
ShardRange ShardOf(const std::vector<double>& costs, ShardSpec shard);

// "Batch_shard_2_of_3.json": the result file of a part in "_Output_Batch".
std::string ShardFileName(ShardSpec shard);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_SHARDS_H_
