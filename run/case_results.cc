#include "run/case_results.h"

#include <cstdio>
#include <utility>

#include "run/processing_time.h"

namespace corvatel {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

cells::Value Cell(const std::optional<double>& value) {
  return value ? cells::Value(*value) : cells::Value();
}

std::optional<double> Savings(const ImpactsTables& impacts, size_t y) {
  if (!impacts.PreBalance[y] || !impacts.PostBalance[y]) return std::nullopt;
  return *impacts.PreBalance[y] - *impacts.PostBalance[y];
}

// Sums years 1 to nYear; none where a year lacks its value.
std::optional<double> OverTheLife(const ImpactsTables& impacts, int nYear,
                                  std::optional<double> (*value)(const ImpactsTables&, size_t)) {
  double sum = 0;
  for (size_t y = 0; y < static_cast<size_t>(nYear) && y < 31; ++y) {
    std::optional<double> v = value(impacts, y);
    if (!v) return std::nullopt;
    sum += *v;
  }
  return sum;
}

// The headline figures: name, value, decimals.
struct Figure {
  const char* name;
  std::optional<double> value;
  int decimals;
};

std::vector<Figure> Figures(const CaseSummary& summary) {
  const ImpactsTables& i = summary.impacts;
  auto avoided = [](const ImpactsTables& t, size_t y) { return t.AvoidedCosts[y]; };
  auto energy = [](const ImpactsTables& t, size_t y) { return t.EnergyProd[y]; };
  return {{"Year-1 bill savings ($)", Savings(i, 0), 2},
          {"Bill savings over the life ($)", OverTheLife(i, summary.nYear, Savings), 2},
          {"Year-1 avoided costs ($)", i.AvoidedCosts[0], 2},
          {"Avoided costs over the life ($)", OverTheLife(i, summary.nYear, avoided), 2},
          {"Year-1 energy produced (kWh)", i.EnergyProd[0], 1},
          {"Energy produced over the life (kWh)", OverTheLife(i, summary.nYear, energy), 1}};
}

}  // namespace

std::vector<std::string> CaseResultsHeader() {
  return {"Year",         "PreRate",       "PostRate",     "Pre-Balance",
          "Post-Balance", "Bill Savings",  "Avoided Costs", "Energy Prod (kWh)"};
}

std::vector<std::vector<cells::Value>> CaseResultsRows(const ImpactsTables& impacts,
                                                       const std::vector<PassYear>& pre_years,
                                                       const std::vector<PassYear>& post_years,
                                                       int nYear) {
  auto rate = [](const std::vector<PassYear>& years, int Y) {
    for (const PassYear& year : years)
      if (year.Y == Y) return cells::Value(year.rate);
    return cells::Value();
  };
  std::vector<std::vector<cells::Value>> rows;
  for (int Y = 1; Y <= nYear && Y <= 31; ++Y) {
    size_t y = static_cast<size_t>(Y - 1);
    rows.push_back({Y, rate(pre_years, Y), rate(post_years, Y), Cell(impacts.PreBalance[y]),
                    Cell(impacts.PostBalance[y]), Cell(Savings(impacts, y)),
                    Cell(impacts.AvoidedCosts[y]), Cell(impacts.EnergyProd[y])});
  }
  return rows;
}

std::string CaseSummaryText(const CaseSummary& summary) {
  std::string text = "Summary: the single case \"" + summary.CaseDesc + "\", " +
                     std::to_string(summary.nYear) + (summary.nYear == 1 ? " year" : " years") +
                     "\n";
  for (const Figure& figure : Figures(summary)) {
    char value[64] = "none";
    if (figure.value) std::snprintf(value, sizeof value, "%.*f", figure.decimals, *figure.value);
    text += std::string("  ") + figure.name + ": " + value + "\n";
  }
  if (summary.wall_seconds)
    text += "Wall time: " + SecondsText(*summary.wall_seconds) + " seconds\n";
  if (!summary.files.empty()) {
    text += "Files written:\n";
    for (const fs::path& file : summary.files) text += "  " + file.string() + "\n";
  }
  return text;
}

json CaseSummaryJson(const CaseSummary& summary) {
  json figures = json::object();
  for (const Figure& figure : Figures(summary))
    figures[figure.name] = figure.value ? json(*figure.value) : json(nullptr);
  json files = json::array();
  for (const fs::path& file : summary.files) files.push_back(file.filename().string());
  return {{"case", summary.CaseDesc},
          {"years", summary.nYear},
          {"wall_seconds", summary.wall_seconds ? json(*summary.wall_seconds) : json(nullptr)},
          {"headlines", std::move(figures)},
          {"files", std::move(files)}};
}

}  // namespace corvatel
