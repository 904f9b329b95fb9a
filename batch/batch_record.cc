#include "batch/batch_record.h"

#include <algorithm>
#include <chrono>

#include "run/inputs_tab.h"
#include "run/model_cells.h"
#include "run/run_record.h"

namespace corvatel {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

BatchRecordEntries::BatchRecordEntries(const RunContext& context, const BatchTable& table)
    : context_(context), table_(table) {
  if (context_.recorder) startup_cells_ = context_.recorder->cells();
}

RunClock BatchRecordEntries::StartClock() const {
  return {std::chrono::system_clock::now(), std::chrono::steady_clock::now(),
          context_.recorder ? context_.recorder->host_seconds() : 0};
}

json BatchRecordEntries::Entry(const BatchCase& c, const BatchRun& run, const RunClock& clock,
                               const std::string& outcome, const std::string& reason,
                               const std::string& audit) const {
  RunRecord record;
  record.program = context_.program;
  record.host = context_.host_name;
  record.files = RunFiles(context_, c.UtilityText, c.CZ, run.technology);
  record.cells = startup_cells_;
  if (outcome != "not evaluated") {
    auto set = [&](const std::string& cell, const cells::Value& value) {
      std::string name = "Inputs!" + cell;
      auto at = std::find_if(record.cells.begin(), record.cells.end(),
                             [&](const auto& known) { return known.first == name; });
      if (at != record.cells.end())
        at->second = value;
      else
        record.cells.emplace_back(name, value);
    };
    set(model_cells::kUtility.cells, c.Utility);
    set(model_cells::kUtilityArea.cells, c.UtilityArea);
    set(model_cells::kSector.cells, c.Sector);
    for (const InputsTransfer& transfer : kInputsTab)
      set(transfer.cell, table_.Value(*run.row, *table_.Column(transfer.header)));
  }
  record.started = clock.started;
  record.ended = std::chrono::system_clock::now();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - clock.start).count();
  record.host_seconds =
      context_.recorder ? context_.recorder->host_seconds() - clock.host_seconds : 0;
  record.program_seconds = std::max(0.0, seconds - record.host_seconds);
  record.outcome = outcome;
  record.reason = reason;
  record.audit = audit;
  json entry = {{"RunID", run.RunID ? json(*run.RunID) : json(nullptr)},
                {"case", c.LoadShapeID},
                {"technology", run.technology.Tech}};
  json object = RecordObject(record, context_.data_folder);
  for (const auto& [key, value] : object.items()) {
    entry[key] = value;
    // The rate of each year, which the run writes to byMonthBills rather than to Inputs.
    if (key == "cells" && outcome != "not evaluated") {
      json rates = {{"Pre", json::array()}, {"Post", json::array()}};
      for (const PassYear& year : run.pre_years) rates["Pre"].push_back(year.rate);
      for (const PassYear& year : run.post_years) rates["Post"].push_back(year.rate);
      entry["rates"] = std::move(rates);
    }
  }
  return entry;
}

fs::path BatchCompanionPath(const fs::path& workbook, const std::string& kind,
                            const std::string& extension) {
  std::string stem = workbook.stem().string();
  const std::string prefix = "Batch_output_";
  if (stem.rfind(prefix, 0) == 0) stem = stem.substr(prefix.size());
  return workbook.parent_path() / ("Batch_" + kind + "_" + stem + extension);
}

std::string BatchRecordJson(const std::vector<ShardRow>& runs, const std::string& program,
                            const std::string& workbook_name, const json& summary,
                            const std::vector<std::string>& warnings) {
  json entries = json::array();
  for (const ShardRow& run : runs) {
    json entry = {{"position", run.position + 1}, {"sheet_row", run.sheet_row}};
    if (run.record.is_object())
      for (const auto& [key, value] : run.record.items()) entry[key] = value;
    else
      entry["record"] = nullptr;
    entries.push_back(std::move(entry));
  }
  json document = {{"program", program},
                   {"written", LocalIso(std::chrono::system_clock::now())},
                   {"batch_workbook", workbook_name}};
  if (!summary.is_null()) document["summary"] = summary;
  if (!warnings.empty()) document["warnings"] = warnings;
  document["runs"] = std::move(entries);
  return document.dump(1) + "\n";
}

}  // namespace corvatel
