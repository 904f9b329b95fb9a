#include "batch/batch_table.h"

#include <cmath>
#include <stdexcept>

#include "batch/batch_text.h"
#include "cells/range_address.h"
#include "io/safe_name.h"
#include "run/cell_reading.h"
#include "run/inputs_tab.h"
#include "run/single_case_inputs.h"

namespace corvatel {
namespace {

const cells::Value kEmpty;

std::string CellName(size_t column, int sheet_row) {
  return cells::ColumnLetters(static_cast<int>(column) + 1) + std::to_string(sheet_row);
}

// A run's problem: the first reason it cannot be evaluated.
class RunProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the cells of one row by header, throwing RunProblem for a value that cannot serve.
class RowReader {
 public:
  RowReader(const BatchTable& table, const BatchRow& row) : table_(table), row_(row) {}

  std::optional<size_t> Column(std::string_view header) const { return table_.Column(header); }
  const cells::Value& Value(std::string_view header) const {
    std::optional<size_t> column = Column(header);
    return column ? table_.Value(row_, *column) : kEmpty;
  }
  std::string Label(std::string_view header) const {
    std::optional<size_t> column = Column(header);
    if (!column) return std::string(kBatchSheet) + " column \"" + std::string(header) + "\"";
    return table_.Label(row_, *column);
  }

  double Number(std::string_view header) const {
    RequireColumn(header);
    const cells::Value& value = Value(header);
    if (!value.is_number())
      throw RunProblem(Label(header) + " must hold a number; it holds " + host::Describe(value));
    return value.number();
  }
  std::string Text(std::string_view header, bool allow_empty = false) const {
    RequireColumn(header);
    const cells::Value& value = Value(header);
    bool empty = value.is_empty() || (value.is_text() && value.text().empty());
    if (empty && !allow_empty) throw RunProblem(Label(header) + " is empty");
    return IdText(value);
  }
  std::string FileNamePart(std::string_view header, std::string_view what,
                           const std::string& name) const {
    try {
      RequireSafeFileName(name, what);
    } catch (const std::invalid_argument& e) {
      throw RunProblem(Label(header) + ": " + e.what());
    }
    return name;
  }
  void RequireColumn(std::string_view header) const {
    if (!Column(header))
      throw RunProblem(std::string(kBatchSheet) + " has no column \"" + std::string(header) +
                       "\" in row 1");
  }

 private:
  const BatchTable& table_;
  const BatchRow& row_;
};

std::optional<std::string> ReadRunID(const cells::Value& value) {
  if (value.is_number()) return WholeNumberText(value.number());
  if (value.is_text())
    if (std::optional<double> number = DecimalNumber(value.text())) return WholeNumberText(*number);
  return std::nullopt;
}

int ReadLife(const RowReader& reader) {
  const char* header = "NEM Generator Useful Life (Yrs)";
  const cells::Value& value = reader.Value(header);
  if (!value.is_number())
    throw RunProblem(reader.Label(header) + " must hold a number; it holds " +
                     host::Describe(value));
  double whole = std::trunc(value.number());
  if (!(whole >= 1 && whole <= 31))
    throw RunProblem(reader.Label(header) + " holds " + cells::NumberText(value.number()) +
                     "; its whole part must lie between 1 and 31");
  return static_cast<int>(whole);
}

std::vector<PassYear> ReadRates(const RowReader& reader, const char* prefix, int nYear) {
  std::vector<PassYear> years;
  for (int n = 1; n <= nYear; ++n) {
    std::string header = prefix + std::to_string(n);
    if (!reader.Column(header))
      throw RunProblem(std::string(kBatchSheet) + " has no column \"" + header + "\" for year " +
                       std::to_string(n) + " of the run's " + std::to_string(nYear) + " years");
    const cells::Value& rate = reader.Value(header);
    if (!rate.is_text() || rate.text().empty())
      throw RunProblem(reader.Label(header) + " holds " + host::Describe(rate) +
                       "; expected the rate name of year " + std::to_string(n));
    years.push_back({n, rate.text()});
  }
  return years;
}

std::string ReadTechnology(const RowReader& reader) {
  const char* header = "Technology Type";
  const cells::Value& tech = reader.Value(header);
  for (const char* name : kTechnologies)
    if (tech.is_text() && tech.text() == name) return name;
  throw RunProblem(reader.Label(header) + " holds " + host::Describe(tech) +
                   "; expected exactly one of \"Solar PV\", \"Solar PV + Storage\", "
                   "\"Fuel Cell\" or \"Wind\"");
}

// The technology `Tech` with the inputs it reads, in the order a single case reads them.
Technology ReadTechnologyInputs(const RowReader& reader, const std::string& Tech) {
  Technology t;
  t.Tech = Tech;
  auto weather = [&] {
    const char* header = "Weather File Name";
    return reader.FileNamePart(header, "the weather file name", reader.Text(header));
  };
  auto contains = [&](std::string_view part) { return Tech.find(part) != std::string::npos; };
  if (contains("Solar PV")) {
    t.Section_DCkW = reader.Number("NEM Generator Size (kWDC)");
    t.Tilt = reader.Number("Tilt (0° = Flat)");
    t.Azimuth = reader.Number("Azimuth (0° = North)");
    t.WXFileName = weather();
    t.DegradRate = reader.Number("NEM Gen. Degradation Rate (Pct. kWh / yr)");
  }
  if (contains("Storage")) {
    t.AESCapacitykWh = reader.Number("Storage Energy Capacity (kWhDC)");
    t.AESCapacitykW = reader.Number("Storage Inverter Size (kWAC)");
    t.AESRte = reader.Number("Storage RTE (AC-AC)");
    t.AESExport = reader.Text("Storage Export Allowed?", true);
    t.AESOperMode = reader.Text("Storage Operating Mode", true);
  }
  if (contains("Fuel Cell")) {
    t.Section_DCkW = reader.Number("NEM Generator Size (kWDC)");
    t.DegradRate = reader.Number("NEM Gen. Degradation Rate (Pct. kWh / yr)");
    t.FuelCellCF = reader.Number("Generation Annual Capacity Factor");
  }
  if (contains("Wind")) {
    t.UpperHubHeight = reader.Number("Hub Height (m)");
    t.WXFileName = weather();
    t.DegradRate = reader.Number("NEM Gen. Degradation Rate (Pct. kWh / yr)");
    t.Section_DCkW = reader.Number("NEM Generator Size (kWDC)");
  }
  return t;
}

BatchRun ReadRun(const BatchTable& table, const BatchRow& row) {
  RowReader reader(table, row);
  BatchRun run;
  run.row = &row;
  run.RunID = ReadRunID(reader.Value("RunID"));
  run.LoadShapeID = IdText(reader.Value(kCaseKeys[0]));
  try {
    if (!run.RunID)
      throw RunProblem(reader.Label("RunID") + " holds " + host::Describe(reader.Value("RunID")) +
                       "; expected a number or digits");
    for (const char* key : kCaseKeys) reader.Text(key);
    reader.FileNamePart(kCaseKeys[1], "the utility", reader.Text(kCaseKeys[1]));
    reader.FileNamePart(kCaseKeys[2], "the climate zone", ClimateZone(reader.Text(kCaseKeys[2])));
    run.nYear = ReadLife(reader);
    run.pre_years = ReadRates(reader, "preRate_", run.nYear);
    run.post_years = ReadRates(reader, "postRate_", run.nYear);
    // Read on its own first: a run whose technology's inputs are at fault keeps its Tech, which
    // its entry in the batch record names.
    run.technology.Tech = ReadTechnology(reader);
    run.technology = ReadTechnologyInputs(reader, run.technology.Tech);
  } catch (const RunProblem& problem) {
    run.problem = problem.what();
  }
  return run;
}

// Every header the run reads or transfers must stand in exactly one column.
void RequireColumns(const BatchTable& table) {
  std::vector<std::string> headers = {"RunID"};
  for (const char* key : kCaseKeys) headers.push_back(key);
  for (const InputsTransfer& transfer : kInputsTab) headers.push_back(transfer.header);
  std::string missing;
  for (const std::string& header : headers)
    if (!table.Column(header)) missing += (missing.empty() ? "\"" : ", \"") + header + "\"";
  if (!missing.empty())
    throw InputError(std::string(kBatchSheet) + " row 1 lacks the column" +
                     (missing.find(", ") == std::string::npos ? " " : "s ") + missing +
                     "; headers must match exactly, including case, spaces and the degree sign");
}

// The text of a row's combination of utility, zone and sector, for messages.
std::string Combination(const BatchTable& table, const BatchRow& row) {
  std::string text;
  for (size_t k = 1; k < std::size(kCaseKeys); ++k) {
    const cells::Value& value = table.Value(row, *table.Column(kCaseKeys[k]));
    text += (k == 1 ? "" : ", ") +
            (value.is_empty() ? std::string("empty") : "\"" + IdText(value) + "\"");
  }
  return text;
}

}  // namespace

BatchTable::BatchTable(const host::Block& block) {
  if (block.empty()) return;
  for (size_t c = 0; c < block[0].size(); ++c)
    if (block[0][c].is_text()) columns_[block[0][c].text()].push_back(c);
  for (size_t r = 1; r < block.size(); ++r) {
    bool filled = false;
    for (const cells::Value& cell : block[r]) filled = filled || !cell.is_empty();
    if (filled) rows_.push_back({static_cast<int>(r) + 1, block[r]});
  }
}

std::optional<size_t> BatchTable::Column(std::string_view header) const {
  auto it = columns_.find(header);
  if (it == columns_.end()) return std::nullopt;
  if (it->second.size() > 1)
    throw InputError(std::string(kBatchSheet) + " has the header \"" + std::string(header) +
                     "\" in " + CellName(it->second[0], 1) + " and " + CellName(it->second[1], 1) +
                     "; each column the program reads must be named once");
  return it->second.front();
}

const cells::Value& BatchTable::Value(const BatchRow& row, size_t column) const {
  return column < row.cells.size() ? row.cells[column] : kEmpty;
}

std::string BatchTable::Label(const BatchRow& row, size_t column) const {
  std::string header;
  for (const auto& [name, columns] : columns_)
    if (columns.front() == column) header = name;
  return std::string(kBatchSheet) + "!" + CellName(column, row.sheet_row) + " (" + header + ")";
}

BatchPlan PlanBatch(const BatchTable& table) {
  BatchPlan plan;
  if (table.rows().empty()) return plan;
  RequireColumns(table);

  std::map<std::string, size_t> case_of;                             // Load Shape ID -> case
  std::map<std::string, std::vector<const BatchRow*>> combinations;  // first row of each
  std::vector<std::string> conflicts;
  for (const BatchRow& row : table.rows()) {
    plan.runs.push_back(ReadRun(table, row));
    const BatchRun& run = plan.runs.back();
    auto [it, added] = case_of.try_emplace(run.LoadShapeID, plan.cases.size());
    if (added) {
      BatchCase c;
      c.LoadShapeID = run.LoadShapeID;
      c.Utility = table.Value(row, *table.Column(kCaseKeys[1]));
      c.UtilityArea = table.Value(row, *table.Column(kCaseKeys[2]));
      c.Sector = table.Value(row, *table.Column(kCaseKeys[3]));
      c.UtilityText = IdText(c.Utility);
      c.UtilityAreaText = IdText(c.UtilityArea);
      c.CZ = ClimateZone(c.UtilityAreaText);
      plan.cases.push_back(std::move(c));
    }
    plan.cases[it->second].runs.push_back(plan.runs.size() - 1);

    if (run.LoadShapeID.empty()) continue;  // such runs are not evaluated at all
    std::vector<const BatchRow*>& seen = combinations[run.LoadShapeID];
    bool known = false;
    for (const BatchRow* first : seen)
      known = known || Combination(table, *first) == Combination(table, row);
    if (!known) seen.push_back(&row);
    if (!known && seen.size() == 2) conflicts.push_back(run.LoadShapeID);
  }

  if (!conflicts.empty()) {
    std::string message = std::string(kBatchSheet) + ": ";
    for (const std::string& id : conflicts) {
      message +=
          "the Load Shape ID \"" + id + "\" comes with more than one utility, zone and sector (";
      const std::vector<const BatchRow*>& seen = combinations[id];
      for (size_t k = 0; k < seen.size(); ++k)
        message += (k ? "; " : "") + std::string("row ") + std::to_string(seen[k]->sheet_row) +
                   ": " + Combination(table, *seen[k]);
      message += "); ";
    }
    message +=
        "the runs of a case are the rows of its Load Shape ID, so each Load Shape ID "
        "must keep one utility, zone and sector";
    throw InputError(message);
  }
  return plan;
}

}  // namespace corvatel
