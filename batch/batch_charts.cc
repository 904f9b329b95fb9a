#include "batch/batch_charts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_results.h"

namespace corvatel {
namespace {

// The position of a result field by its column name.
size_t Field(std::string_view name) {
  for (size_t f = 0; f < kBatchFieldCount; ++f)
    if (kBatchColumns[f].name == name) return f;
  return kBatchFieldCount;  // not reached: every name below is a batch column
}

std::optional<double> Number(const BatchResultRow& row, size_t field) {
  if (field < kBatchFieldCount && row[field].is_number()) return row[field].number();
  return std::nullopt;
}

std::optional<double> RunNumber(const BatchResultRow& row) {
  const cells::Value& id = row[kRunIdField];
  if (id.is_number()) return id.number();
  if (id.is_text()) {
    try {
      size_t used = 0;
      double value = std::stod(id.text(), &used);
      if (used == id.text().size()) return value;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// The ranked columns (each ratio's or price's values, lowest first) and the per-run columns.
struct Metric {
  const char* field;
  const char* header;
};
constexpr Metric kRanked[] = {
    {"PCT Ratio", "PCT Ratio, ranked"},
    {"RIM Ratio", "RIM Ratio, ranked"},
    {"TRC Ratio", "TRC Ratio, ranked"},
    {"Bill_Savings_Per_Energy_Gen", "Bill savings per kWh, ranked ($/kWh)"},
    {"Avoided_Costs_Per_Energy_Gen", "Avoided costs per kWh, ranked ($/kWh)"},
};
constexpr int kRankColumn = 0;
constexpr int kFirstRanked = 1;
constexpr int kRunIdColumn = kFirstRanked + static_cast<int>(std::size(kRanked));
constexpr int kRimColumn = kRunIdColumn + 1;
constexpr int kPctColumn = kRunIdColumn + 2;

ChartSheet TechnologySheet(const std::string& technology, const std::vector<const ShardRow*>& runs) {
  ChartSheet sheet;
  sheet.name = technology;
  sheet.header = {"Rank (1 = lowest)"};
  for (const Metric& metric : kRanked) sheet.header.push_back(metric.header);
  sheet.header.insert(sheet.header.end(), {"RunID", "RIM Ratio", "PCT Ratio"});

  std::vector<std::vector<double>> ranked(std::size(kRanked));
  for (size_t m = 0; m < std::size(kRanked); ++m) {
    for (const ShardRow* run : runs)
      if (auto value = Number(run->fields, Field(kRanked[m].field))) ranked[m].push_back(*value);
    std::sort(ranked[m].begin(), ranked[m].end());
  }
  sheet.rows.assign(runs.size(), std::vector<std::optional<double>>(sheet.header.size()));
  for (size_t r = 0; r < runs.size(); ++r) {
    auto& row = sheet.rows[r];
    row[kRankColumn] = static_cast<double>(r + 1);
    for (size_t m = 0; m < ranked.size(); ++m)
      if (r < ranked[m].size()) row[kFirstRanked + m] = ranked[m][r];
    row[kRunIdColumn] = RunNumber(runs[r]->fields);
    row[kRimColumn] = Number(runs[r]->fields, Field("RIM Ratio"));
    row[kPctColumn] = Number(runs[r]->fields, Field("PCT Ratio"));
  }

  const std::string over = " over " + std::to_string(runs.size()) +
                           (runs.size() == 1 ? " run" : " runs");
  ChartPlan ratios;
  ratios.kind = ChartPlan::Kind::kLine;
  ratios.title = technology + ": cost-effectiveness ratios" + over;
  ratios.x_axis = "Runs, ranked by the value (1 = lowest)";
  ratios.y_axis = "Ratio of benefits to costs";
  ratios.category_column = kRankColumn;
  ratios.value_columns = {kFirstRanked, kFirstRanked + 1, kFirstRanked + 2};
  ChartPlan prices = ratios;
  prices.title = technology + ": bill savings and avoided costs per kWh generated" + over;
  prices.y_axis = "$/kWh";
  prices.value_columns = {kFirstRanked + 3, kFirstRanked + 4};
  ChartPlan scatter;
  scatter.kind = ChartPlan::Kind::kScatter;
  scatter.title = technology + ": PCT against RIM, one point per run";
  scatter.x_axis = "RIM Ratio (ratepayer impact)";
  scatter.y_axis = "PCT Ratio (participant cost)";
  scatter.category_column = kRimColumn;
  scatter.value_columns = {kPctColumn};
  sheet.charts = {ratios, prices, scatter};
  return sheet;
}

}  // namespace

std::vector<ChartSheet> BatchCharts(const std::vector<ShardRow>& runs) {
  std::vector<std::string> technologies;
  for (const ShardRow& run : runs)
    if (!run.without_results && !run.technology.empty() &&
        std::find(technologies.begin(), technologies.end(), run.technology) == technologies.end())
      technologies.push_back(run.technology);
  std::vector<ChartSheet> sheets;
  for (const std::string& technology : technologies) {
    std::vector<const ShardRow*> of;
    for (const ShardRow& run : runs)
      if (!run.without_results && run.technology == technology) of.push_back(&run);
    sheets.push_back(TechnologySheet(technology, of));
  }
  return sheets;
}

}  // namespace corvatel
