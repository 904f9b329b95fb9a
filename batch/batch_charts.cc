#include "batch/batch_charts.h"

#include <algorithm>
#include <cstdio>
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

std::string RunIdText(const BatchResultRow& row) {
  const cells::Value& id = row[kRunIdField];
  if (id.is_text()) return id.text();
  if (id.is_number()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", id.number());
    return buffer;
  }
  return "";
}

// "RunID 6 · SMB_01": the run as the batch table names it, with its case where its record
// gives one.
std::string RunLabel(const ShardRow& run) {
  std::string label = "RunID " + RunIdText(run.fields);
  if (run.record.is_object() && run.record.contains("case") && run.record.at("case").is_string() &&
      !run.record.at("case").get<std::string>().empty())
    label += " \u00b7 " + run.record.at("case").get<std::string>();
  return label;
}

// The table: a row per run, every column in the one order of the runs, so that a run is
// followed from one chart to the next by its label.
struct Metric {
  const char* field;
  const char* header;
  const char* format;
};
constexpr Metric kMetrics[] = {
    {"PCT Ratio", "PCT Ratio", kRatioFormat},
    {"RIM Ratio", "RIM Ratio", kRatioFormat},
    {"TRC Ratio", "TRC Ratio", kRatioFormat},
    {"Bill_Savings_Per_Energy_Gen", "Bill savings per kWh ($/kWh)", kPricePerKwhFormat},
    {"Avoided_Costs_Per_Energy_Gen", "Avoided costs per kWh ($/kWh)", kPricePerKwhFormat},
};
constexpr int kRankColumn = 0;
constexpr int kLabelColumn = 1;
constexpr int kRunIdColumn = 2;
constexpr int kFirstMetric = 3;
constexpr int kPctColumn = kFirstMetric;
constexpr int kRimColumn = kFirstMetric + 1;
constexpr int kBreakEvenColumn = kFirstMetric + static_cast<int>(std::size(kMetrics));
constexpr double kBreakEven = 1.0;  // benefits equal to costs
const char* const kRankedBy = "PCT Ratio";

ChartSheet TechnologySheet(const std::string& technology, std::vector<const ShardRow*> runs) {
  // The one order: by the PCT ratio, lowest first; a run without one after those with one; a
  // tie in serial order.
  const size_t ranked_by = Field(kRankedBy);
  std::stable_sort(runs.begin(), runs.end(), [&](const ShardRow* a, const ShardRow* b) {
    auto x = Number(a->fields, ranked_by), y = Number(b->fields, ranked_by);
    if (!x || !y) return x.has_value() && !y.has_value();
    return *x < *y;
  });

  ChartSheet sheet;
  sheet.name = technology;
  sheet.header = {"Rank by PCT Ratio (1 = lowest)", "Run", "RunID"};
  sheet.formats = {"", "", ""};
  for (const Metric& metric : kMetrics) {
    sheet.header.push_back(metric.header);
    sheet.formats.push_back(metric.format);
  }
  sheet.header.push_back("Break-even (1.0)");
  sheet.formats.push_back(kRatioFormat);

  sheet.rows.assign(runs.size(), std::vector<std::optional<double>>(sheet.header.size()));
  sheet.texts.assign(runs.size(), std::vector<std::string>(sheet.header.size()));
  for (size_t r = 0; r < runs.size(); ++r) {
    auto& row = sheet.rows[r];
    row[kRankColumn] = static_cast<double>(r + 1);
    sheet.texts[r][kLabelColumn] = RunLabel(*runs[r]);
    row[kRunIdColumn] = RunNumber(runs[r]->fields);
    if (!row[kRunIdColumn]) sheet.texts[r][kRunIdColumn] = RunIdText(runs[r]->fields);
    for (size_t m = 0; m < std::size(kMetrics); ++m)
      row[kFirstMetric + m] = Number(runs[r]->fields, Field(kMetrics[m].field));
    row[kBreakEvenColumn] = kBreakEven;
  }

  const std::string over = " over " + std::to_string(runs.size()) +
                           (runs.size() == 1 ? " run" : " runs");
  ChartPlan ratios;
  ratios.kind = ChartPlan::Kind::kLine;
  ratios.title = technology + ": cost-effectiveness ratios" + over;
  ratios.x_axis = "Runs, by PCT Ratio (lowest first)";
  ratios.y_axis = "Ratio of benefits to costs";
  ratios.category_column = kLabelColumn;
  ratios.value_columns = {kFirstMetric, kFirstMetric + 1, kFirstMetric + 2};
  ratios.reference_lines = {{"Break-even (1.0)", kBreakEven, kBreakEvenColumn}};
  ChartPlan prices = ratios;
  prices.title = technology + ": bill savings and avoided costs per kWh generated" + over;
  prices.y_axis = "$/kWh";
  prices.value_columns = {kFirstMetric + 3, kFirstMetric + 4};
  prices.reference_lines.clear();
  ChartPlan scatter;
  scatter.kind = ChartPlan::Kind::kScatter;
  scatter.title = technology + ": PCT against RIM, one point per run (labelled by RunID)";
  scatter.x_axis = "RIM Ratio (ratepayer impact)";
  scatter.y_axis = "PCT Ratio (participant cost)";
  scatter.category_column = kRimColumn;
  scatter.value_columns = {kPctColumn};
  scatter.label_column = kRunIdColumn;
  scatter.reference_lines = {{"Break-even, PCT = 1.0", kBreakEven},
                             {"Break-even, RIM = 1.0", kBreakEven, -1, true}};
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
