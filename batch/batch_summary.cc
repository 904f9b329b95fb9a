#include "batch/batch_summary.h"

#include <algorithm>
#include <cstdio>

#include "batch/batch_table.h"
#include "run/processing_time.h"

namespace corvatel {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Year-1 bill savings, the six cost tests' ratios and the average payback.
const std::vector<HeadlineField> kHeadlineFields = {
    {28, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {53, 2}};

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// " (batchInputs rows 4, 9)"
std::string Rows(const std::vector<int>& rows) {
  if (rows.empty()) return "";
  std::string text = std::string(" (") + kBatchSheet + (rows.size() == 1 ? " row " : " rows ");
  for (size_t i = 0; i < rows.size(); ++i) text += (i ? ", " : "") + std::to_string(rows[i]);
  return text + ")";
}

std::string Runs(size_t count) { return std::to_string(count) + (count == 1 ? " run" : " runs"); }

}  // namespace

BatchSummary SummarizeBatch(const std::vector<ShardRow>& runs) {
  BatchSummary summary;
  summary.runs = runs.size();
  std::vector<std::vector<double>> values(kHeadlineFields.size());
  for (const ShardRow& run : runs) {
    if (run.record.is_object() && run.record.contains("host") && run.record["host"].is_string()) {
      std::string host = run.record["host"].get<std::string>();
      if (std::find(summary.engines.begin(), summary.engines.end(), host) == summary.engines.end())
        summary.engines.push_back(host);
    }
    if (run.without_results) {
      bool failed = run.record.is_object() && run.record.contains("result") &&
                    run.record["result"].value("outcome", "") == "failed";
      (failed ? summary.failed : summary.not_evaluated).push_back(run.sheet_row);
      continue;
    }
    ++summary.evaluated;
    for (size_t h = 0; h < kHeadlineFields.size(); ++h) {
      const cells::Value& value = run.fields[kHeadlineFields[h].field];
      if (value.is_number()) values[h].push_back(value.number());
    }
  }
  for (size_t h = 0; h < kHeadlineFields.size(); ++h) {
    HeadlineSpread spread;
    spread.name = kBatchColumns[kHeadlineFields[h].field].name;
    spread.decimals = kHeadlineFields[h].decimals;
    std::vector<double>& v = values[h];
    spread.runs = v.size();
    if (!v.empty()) {
      std::sort(v.begin(), v.end());
      spread.minimum = v.front();
      spread.maximum = v.back();
      size_t middle = v.size() / 2;
      spread.median = v.size() % 2 ? v[middle] : (v[middle - 1] + v[middle]) / 2;
    }
    summary.headlines.push_back(std::move(spread));
  }
  return summary;
}

std::string SummaryText(const BatchSummary& summary) {
  std::string text = "Summary: " + Runs(summary.runs) + ", " + std::to_string(summary.evaluated) +
                     " evaluated, " + std::to_string(summary.failed.size()) + " failed" +
                     Rows(summary.failed) + ", " + std::to_string(summary.not_evaluated.size()) +
                     " not evaluated" + Rows(summary.not_evaluated) + "\n";
  if (!summary.engines.empty()) {
    text += "Computed by: ";
    for (size_t i = 0; i < summary.engines.size(); ++i)
      text += (i ? "; " : "") + summary.engines[i];
    text += "\n";
  }
  if (summary.wall_seconds)
    text += "Wall time: " + SecondsText(*summary.wall_seconds) + " seconds\n";
  if (summary.evaluated > 0) {
    text += "Over the " + Runs(summary.evaluated) + " evaluated: minimum, median, maximum\n";
    for (const HeadlineSpread& spread : summary.headlines) {
      text += "  " + spread.name + ": ";
      if (spread.runs == 0) {
        text += "no number\n";
        continue;
      }
      text += Fixed(spread.minimum, spread.decimals) + ", " + Fixed(spread.median, spread.decimals) +
              ", " + Fixed(spread.maximum, spread.decimals);
      if (spread.runs != summary.evaluated) text += " (" + Runs(spread.runs) + ")";
      text += "\n";
    }
  }
  if (!summary.files.empty()) {
    text += "Files written:\n";
    for (const fs::path& file : summary.files) text += "  " + file.string() + "\n";
  }
  return text;
}

json SummaryJson(const BatchSummary& summary) {
  json headlines = json::object();
  for (const HeadlineSpread& spread : summary.headlines) {
    if (spread.runs == 0) {
      headlines[spread.name] = nullptr;
      continue;
    }
    headlines[spread.name] = {{"runs", spread.runs},
                              {"minimum", spread.minimum},
                              {"median", spread.median},
                              {"maximum", spread.maximum}};
  }
  json files = json::array();
  for (const fs::path& file : summary.files) files.push_back(file.filename().string());
  return {{"runs", summary.runs},
          {"evaluated", summary.evaluated},
          {"failed_rows", summary.failed},
          {"not_evaluated_rows", summary.not_evaluated},
          {"computed_by", summary.engines},
          {"wall_seconds", summary.wall_seconds ? json(*summary.wall_seconds) : json(nullptr)},
          {"headlines", std::move(headlines)},
          {"files", std::move(files)}};
}

}  // namespace corvatel
