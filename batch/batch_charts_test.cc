// The batch's charts: a sheet per technology with results, each ratio and price ranked, and
// PCT against RIM per run; runs without results add nothing.
#include "batch/batch_charts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

namespace corvatel {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

size_t Field(std::string_view name) {
  for (size_t f = 0; f < kBatchFieldCount; ++f)
    if (kBatchColumns[f].name == name) return f;
  ADD_FAILURE() << name;
  return 0;
}

ShardRow Finished(const std::string& id, const std::string& technology, cells::Value pct,
             cells::Value rim, bool without_results = false) {
  ShardRow run;
  run.fields[kRunIdField] = id;
  run.fields[Field("PCT Ratio")] = pct;
  run.fields[Field("RIM Ratio")] = rim;
  run.fields[Field("TRC Ratio")] = 1.0;
  run.fields[Field("Bill_Savings_Per_Energy_Gen")] = 0.2;
  run.fields[Field("Avoided_Costs_Per_Energy_Gen")] = 0.05;
  run.technology = technology;
  run.without_results = without_results;
  return run;
}

std::vector<std::optional<double>> Column(const ChartSheet& sheet, const std::string& header) {
  std::vector<std::optional<double>> values;
  size_t c = std::find(sheet.header.begin(), sheet.header.end(), header) - sheet.header.begin();
  EXPECT_LT(c, sheet.header.size()) << header;
  for (const auto& row : sheet.rows) values.push_back(c < row.size() ? row[c] : std::nullopt);
  return values;
}

TEST(BatchChartsTest, ASheetPerTechnologyWithItsRunsRankedAndPaired) {
  const cells::Value none;
  std::vector<ShardRow> runs = {Finished("1", "Solar PV", 2.5, 0.8),
                                Finished("2", "Wind", none, none, true),
                                Finished("3", "Solar PV", 1.5, 0.9),
                                Finished("4", "Solar PV", none, 0.7),
                                Finished("5", "Solar PV", 9.0, 9.0, true),
                                Finished("6", "Fuel Cell", 1.2, 1.1)};
  std::vector<ChartSheet> sheets = BatchCharts(runs);
  ASSERT_EQ(sheets.size(), 2u);  // Wind has no run with results
  EXPECT_EQ(sheets[0].name, "Solar PV");
  EXPECT_EQ(sheets[1].name, "Fuel Cell");

  const ChartSheet& pv = sheets[0];
  EXPECT_THAT(Column(pv, "Rank (1 = lowest)"), ElementsAre(1, 2, 3));
  // Each column ranked on its own; run 4's missing PCT leaves the last rank empty.
  EXPECT_THAT(Column(pv, "PCT Ratio, ranked"), ElementsAre(1.5, 2.5, std::nullopt));
  EXPECT_THAT(Column(pv, "RIM Ratio, ranked"), ElementsAre(0.7, 0.8, 0.9));
  // Per run, in serial order, the pair as the run gave it.
  EXPECT_THAT(Column(pv, "RunID"), ElementsAre(1, 3, 4));
  EXPECT_THAT(Column(pv, "RIM Ratio"), ElementsAre(0.8, 0.9, 0.7));
  EXPECT_THAT(Column(pv, "PCT Ratio"), ElementsAre(2.5, 1.5, std::nullopt));

  ASSERT_EQ(pv.charts.size(), 3u);
  EXPECT_EQ(pv.charts[0].title, "Solar PV: cost-effectiveness ratios over 3 runs");
  std::vector<std::string> ratio_series, price_series;
  for (int c : pv.charts[0].value_columns) ratio_series.push_back(pv.header[c]);
  for (int c : pv.charts[1].value_columns) price_series.push_back(pv.header[c]);
  EXPECT_THAT(ratio_series,
              ElementsAre("PCT Ratio, ranked", "RIM Ratio, ranked", "TRC Ratio, ranked"));
  EXPECT_THAT(price_series, ElementsAre("Bill savings per kWh, ranked ($/kWh)",
                                        "Avoided costs per kWh, ranked ($/kWh)"));
  EXPECT_EQ(pv.charts[1].y_axis, "$/kWh");
  EXPECT_EQ(pv.charts[2].kind, ChartPlan::Kind::kScatter);
  EXPECT_EQ(pv.header[pv.charts[2].category_column], "RIM Ratio");
  EXPECT_THAT(pv.charts[2].value_columns, ElementsAre(static_cast<int>(pv.header.size()) - 1));

  EXPECT_TRUE(BatchCharts({Finished("7", "Wind", 1.0, 1.0, true)}).empty());
}

}  // namespace
}  // namespace corvatel
