#include "run/case_charts.h"

#include <array>
#include <cmath>

namespace corvatel {
namespace {

using Row = std::vector<std::optional<double>>;

std::optional<double> Number(const cells::Value& value) {
  if (value.is_number() && std::isfinite(value.number())) return value.number();
  return std::nullopt;
}

// Column F (the month's total bill) or E (the month's cost of service) of the captured table's
// rows 2 to 13 (months 1 to 12).
std::optional<double> MonthOf(const host::Block& table, int month, int column) {
  size_t row = static_cast<size_t>(month);
  if (row >= table.size() || static_cast<size_t>(column) >= table[row].size()) return std::nullopt;
  return Number(table[row][column]);
}

constexpr int kBillColumn = 4;  // F of B104:P126
constexpr int kCostColumn = 4;  // E of A44:P71

ChartPlan Chart(ChartPlan::Kind kind, std::string title, std::string x, std::string y,
                std::vector<int> values, int category = 0) {
  ChartPlan chart;
  chart.kind = kind;
  chart.title = std::move(title);
  chart.x_axis = std::move(x);
  chart.y_axis = std::move(y);
  chart.category_column = category;
  chart.value_columns = std::move(values);
  return chart;
}

}  // namespace

std::vector<ChartSheet> SingleCaseCharts(const SingleCaseCaptures& captures,
                                         const ImpactsTables& impacts,
                                         const host::Block& post_profile, int nYear) {
  std::vector<ChartSheet> sheets;
  const std::string last = "year " + std::to_string(nYear);

  ChartSheet bills{"Monthly bills",
                   {"Month", "Pre, year 1 ($)", "Post, year 1 ($)", "Pre, " + last + " ($)",
                    "Post, " + last + " ($)"},
                   {},
                   {},
                   {},
                   {"", kCentsFormat, kCentsFormat, kCentsFormat, kCentsFormat}};
  for (int month = 1; month <= 12; ++month)
    bills.rows.push_back({month, MonthOf(captures.CalcPreTab1, month, kBillColumn),
                          MonthOf(captures.CalcPostTab1, month, kBillColumn),
                          MonthOf(captures.CalcPreTab20, month, kBillColumn),
                          MonthOf(captures.CalcPostTab20, month, kBillColumn)});
  bills.charts.push_back(Chart(ChartPlan::Kind::kColumn, "Monthly bill, year 1", "Month",
                               "Bill, $", {1, 2}));
  bills.charts.push_back(Chart(ChartPlan::Kind::kColumn, "Monthly bill, " + last, "Month",
                               "Bill, $", {3, 4}));
  sheets.push_back(std::move(bills));

  ChartSheet cost{"Cost of service", {"Month", "Pre, year 1 ($)", "Post, year 1 ($)"}, {}, {}, {},
                  {"", kCentsFormat, kCentsFormat}};
  for (int month = 1; month <= 12; ++month)
    cost.rows.push_back({month, MonthOf(captures.CoSPreTab1, month, kCostColumn),
                         MonthOf(captures.CoSPostTab1, month, kCostColumn)});
  cost.charts.push_back(Chart(ChartPlan::Kind::kColumn, "Monthly cost of service, year 1",
                              "Month", "Cost of service, $", {1, 2}));
  sheets.push_back(std::move(cost));

  ChartSheet life{"Over the life",
                  {"Year", "Bill savings ($)", "Avoided costs ($)", "Energy (kWh)"},
                  {},
                  {},
                  {},
                  {"", kDollarsFormat, kDollarsFormat, kKwhFormat}};
  for (int y = 0; y < nYear && y < 31; ++y) {
    std::optional<double> savings;
    if (impacts.PreBalance[y] && impacts.PostBalance[y])
      savings = *impacts.PreBalance[y] - *impacts.PostBalance[y];
    life.rows.push_back({y + 1, savings, impacts.AvoidedCosts[y], impacts.EnergyProd[y]});
  }
  life.charts.push_back(Chart(ChartPlan::Kind::kLine, "Bill savings and avoided costs",
                              "Year of the life", "$ a year", {1, 2}));
  life.charts.push_back(Chart(ChartPlan::Kind::kLine, "Energy produced", "Year of the life",
                              "kWh a year", {3}));
  sheets.push_back(std::move(life));

  // The average day of each month: sums and counts by month and hour of day.
  std::array<std::array<std::array<double, 4>, 24>, 12> sum{};
  std::array<std::array<int, 24>, 12> count{};
  bool storage_flows = false;  // a case without storage has no storage series
  for (size_t r = 1; r < post_profile.size(); ++r) {
    const auto& row = post_profile[r];
    if (row.size() < 9) continue;
    auto month = Number(row[3]), hour = Number(row[2]);
    if (!month || !hour || *month < 1 || *month > 12 || *hour < 0 || *hour > 23) continue;
    double load = Number(row[6]).value_or(0), generation = Number(row[7]).value_or(0),
           storage = Number(row[8]).value_or(0);
    auto& at = sum[static_cast<int>(*month) - 1][static_cast<int>(*hour)];
    at[0] += load;
    at[1] += generation;
    at[2] += storage;
    storage_flows = storage_flows || storage != 0;
    at[3] += load - generation + storage;
    ++count[static_cast<int>(*month) - 1][static_cast<int>(*hour)];
  }
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  ChartSheet day{"Average day",
                 {"Month", "Hour", "Load (kWh)", "Generation (kWh)", "Storage (kWh)", "Net load (kWh)"},
                 {},
                 {},
                 {},
                 {"", "", kKwhInTheHourFormat, kKwhInTheHourFormat, kKwhInTheHourFormat,
                  kKwhInTheHourFormat}};
  for (int m = 0; m < 12; ++m) {
    for (int h = 0; h < 24; ++h) {
      Row row = {m + 1, h};
      for (int k = 0; k < 4; ++k)
        row.push_back(count[m][h] ? std::optional<double>(sum[m][h][k] / count[m][h]) : std::nullopt);
      day.rows.push_back(row);
    }
    ChartPlan chart = Chart(ChartPlan::Kind::kLine, std::string("Average day, ") + kMonths[m],
                            "Hour of the day", "kWh in the hour",
                            storage_flows ? std::vector<int>{2, 3, 4, 5} : std::vector<int>{2, 3, 5},
                            1);
    chart.first_row = m * 24;
    chart.rows = 24;
    day.charts.push_back(chart);
  }
  sheets.push_back(std::move(day));
  return sheets;
}

}  // namespace corvatel
