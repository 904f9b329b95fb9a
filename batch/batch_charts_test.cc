// The batch's charts: a sheet per technology with results, its runs in one order by PCT and
// labelled, the ratios and prices per run, PCT against RIM per run, the benefit-cost charts
// with their break-even; runs without results add nothing.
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
                  cells::Value rim, bool without_results = false, const std::string& case_id = "") {
  ShardRow run;
  run.fields[kRunIdField] = id;
  run.fields[Field("PCT Ratio")] = pct;
  run.fields[Field("RIM Ratio")] = rim;
  run.fields[Field("TRC Ratio")] = 1.0;
  run.fields[Field("Bill_Savings_Per_Energy_Gen")] = 0.2;
  run.fields[Field("Avoided_Costs_Per_Energy_Gen")] = 0.05;
  run.technology = technology;
  run.without_results = without_results;
  if (!case_id.empty()) run.record = {{"RunID", id}, {"case", case_id}, {"technology", technology}};
  return run;
}

std::vector<std::optional<double>> Column(const ChartSheet& sheet, const std::string& header) {
  std::vector<std::optional<double>> values;
  size_t c = std::find(sheet.header.begin(), sheet.header.end(), header) - sheet.header.begin();
  EXPECT_LT(c, sheet.header.size()) << header;
  for (const auto& row : sheet.rows) values.push_back(c < row.size() ? row[c] : std::nullopt);
  return values;
}

TEST(BatchChartsTest, ASheetPerTechnologyWithItsRunsInOneOrderLabelledAndReadAgainstBreakEven) {
  const cells::Value none;
  std::vector<ShardRow> runs = {Finished("1", "Solar PV", 2.5, 0.8),
                                Finished("2", "Wind", none, none, true),
                                Finished("3", "Solar PV", 1.5, 0.9, false, "SMB_01"),
                                Finished("4", "Solar PV", none, 0.7),
                                Finished("5", "Solar PV", 9.0, 9.0, true),
                                Finished("6", "Fuel Cell", 1.2, 1.1)};
  std::vector<ChartSheet> sheets = BatchCharts(runs);
  ASSERT_EQ(sheets.size(), 2u);  // Wind has no run with results
  EXPECT_EQ(sheets[0].name, "Solar PV");
  EXPECT_EQ(sheets[1].name, "Fuel Cell");

  const ChartSheet& pv = sheets[0];
  // One order of the runs for every column and chart: by PCT, lowest first; run 4 has none.
  EXPECT_THAT(Column(pv, "Rank by PCT Ratio (1 = lowest)"), ElementsAre(1, 2, 3));
  EXPECT_THAT(Column(pv, "RunID"), ElementsAre(3, 1, 4));
  EXPECT_THAT(Column(pv, "PCT Ratio"), ElementsAre(1.5, 2.5, std::nullopt));
  EXPECT_THAT(Column(pv, "RIM Ratio"), ElementsAre(0.9, 0.8, 0.7));
  EXPECT_THAT(Column(pv, "TRC Ratio"), ElementsAre(1.0, 1.0, 1.0));
  EXPECT_THAT(Column(pv, "Break-even (1.0)"), ElementsAre(1.0, 1.0, 1.0));
  // Each run labelled by its RunID and, where its record names one, its case.
  size_t label = std::find(pv.header.begin(), pv.header.end(), "Run") - pv.header.begin();
  ASSERT_LT(label, pv.header.size());
  std::vector<std::string> labels;
  for (const auto& row : pv.texts) labels.push_back(row.at(label));
  EXPECT_THAT(labels, ElementsAre("RunID 3 \u00b7 SMB_01", "RunID 1", "RunID 4"));

  ASSERT_EQ(pv.charts.size(), 3u);
  EXPECT_EQ(pv.charts[0].title, "Solar PV: cost-effectiveness ratios over 3 runs");
  std::vector<std::string> ratio_series, price_series;
  for (int c : pv.charts[0].value_columns) ratio_series.push_back(pv.header[c]);
  for (int c : pv.charts[1].value_columns) price_series.push_back(pv.header[c]);
  EXPECT_THAT(ratio_series, ElementsAre("PCT Ratio", "RIM Ratio", "TRC Ratio"));
  EXPECT_THAT(price_series, ElementsAre("Bill savings per kWh ($/kWh)",
                                        "Avoided costs per kWh ($/kWh)"));
  for (int c : {0, 1}) EXPECT_EQ(pv.header[pv.charts[c].category_column], "Run");
  // The benefit-cost charts read against break-even; the prices have none.
  ASSERT_EQ(pv.charts[0].reference_lines.size(), 1u);
  EXPECT_EQ(pv.header[pv.charts[0].reference_lines[0].value_column], "Break-even (1.0)");
  EXPECT_TRUE(pv.charts[1].reference_lines.empty());
  EXPECT_EQ(pv.charts[1].y_axis, "$/kWh");
  const ChartPlan& scatter = pv.charts[2];
  EXPECT_EQ(scatter.kind, ChartPlan::Kind::kScatter);
  EXPECT_EQ(pv.header[scatter.category_column], "RIM Ratio");
  ASSERT_EQ(scatter.value_columns.size(), 1u);
  EXPECT_EQ(pv.header[scatter.value_columns[0]], "PCT Ratio");
  EXPECT_EQ(pv.header[scatter.label_column], "RunID");
  ASSERT_EQ(scatter.reference_lines.size(), 2u);
  EXPECT_FALSE(scatter.reference_lines[0].vertical);  // PCT = 1
  EXPECT_TRUE(scatter.reference_lines[1].vertical);   // RIM = 1
  for (const ReferenceLine& line : scatter.reference_lines) EXPECT_EQ(line.level, 1.0);
  // Ratios to two places, prices to a tenth of a cent.
  EXPECT_EQ(pv.formats.at(scatter.value_columns[0]), kRatioFormat);
  EXPECT_EQ(pv.formats.at(pv.charts[1].value_columns[0]), kPricePerKwhFormat);

  EXPECT_TRUE(BatchCharts({Finished("7", "Wind", 1.0, 1.0, true)}).empty());
}

}  // namespace
}  // namespace corvatel
