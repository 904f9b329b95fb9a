#include "batch/batch_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>

#include "cells/range_address.h"
#include "io/earlier_outputs.h"
#include "io/xlsx_reader.h"

namespace corvatel {

namespace fs = std::filesystem;

namespace {

constexpr char kBatchSheet[] = "Batch_output";

cells::Value ValueOf(const XlsxCell& cell) {
  switch (cell.kind) {
    case XlsxCell::Kind::kEmpty:
      return {};
    case XlsxCell::Kind::kNumber:
      return cell.number;
    case XlsxCell::Kind::kText:
      return cell.text;
    case XlsxCell::Kind::kDateTime:
      break;
  }
  // The batch workbook writes no dates; one put there by hand is compared as it reads.
  return Describe(cell);
}

// The RunID as the cell shows it; empty for an empty cell or a blank text.
std::string RunIdText(const cells::Value& value) {
  if (value.is_number()) return cells::NumberText(value.number());
  if (!value.is_text() || value.text().find_first_not_of(" \t") == std::string::npos) return "";
  return value.text();
}

std::runtime_error NoBatchResult(const fs::path& file, const std::string& why) {
  return std::runtime_error(file.string() + " is no batch result (a batch workbook " +
                            "_Output_Batch/Batch_output_<date>.xlsx): " + why);
}

}  // namespace

BatchResultsRead ReadBatchResults(const fs::path& file) {
  BatchResultsRead read;
  read.file = file;
  XlsxWorkbook book(file);
  if (!book.HasSheet(kBatchSheet))
    throw NoBatchResult(file, std::string("it has no sheet \"") + kBatchSheet + "\"");
  std::map<std::string, int> rows_of;
  bool header = false;
  book.ReadSheet(kBatchSheet, [&](int row, const std::vector<XlsxCell>& cells) {
    if (row == 1) {
      for (size_t field = 0; field < kBatchFieldCount; ++field) {
        XlsxCell cell = field < cells.size() ? cells[field] : XlsxCell();
        if (cell.kind != XlsxCell::Kind::kText || cell.text != kBatchColumns[field].name)
          throw NoBatchResult(file, std::string(kBatchSheet) + "!" +
                                        cells::ColumnLetters(static_cast<int>(field) + 1) +
                                        "1 holds " + Describe(cell) + ", not the column name \"" +
                                        kBatchColumns[field].name + "\"");
      }
      header = true;
      return;
    }
    BatchResultsRead::Run run;
    run.row = row;
    for (size_t field = 0; field < kBatchFieldCount && field < cells.size(); ++field)
      run.fields[field] = ValueOf(cells[field]);
    run.run_id = RunIdText(run.fields[kRunIdField]);
    std::string where = file.string() + ", " + kBatchSheet + " row " + std::to_string(row);
    if (run.run_id.empty())
      throw std::runtime_error(where + ": the RunID (column A) is empty; every row of a batch "
                               "workbook holds its run's RunID");
    auto [earlier, added] = rows_of.emplace(run.run_id, row);
    if (!added)
      throw std::runtime_error(where + ": RunID " + run.run_id + " is that of row " +
                               std::to_string(earlier->second) +
                               " too; the runs are matched by RunID, which must be unique");
    read.runs.push_back(std::move(run));
  });
  if (!header) throw NoBatchResult(file, std::string("its sheet \"") + kBatchSheet + "\" is empty");
  return read;
}

namespace {

ResultDifference Difference(size_t field, const cells::Value& a, const cells::Value& b) {
  ResultDifference result{field, a, b, std::nullopt, std::nullopt, !(a == b)};
  // Two numbers a sheet holds may lie further apart than a double reaches; such a difference
  // is left empty, as the workbook holds no infinity.
  if (a.is_number() && b.is_number() && std::isfinite(b.number() - a.number())) {
    result.difference = b.number() - a.number();
    if (a.number() != 0 && std::isfinite(*result.difference / std::fabs(a.number())))
      result.relative = *result.difference / std::fabs(a.number());
    else if (b.number() == 0)
      result.relative = 0.0;
  }
  return result;
}

}  // namespace

BatchComparison CompareBatchResults(const BatchResultsRead& a, const BatchResultsRead& b) {
  BatchComparison comparison;
  std::map<std::string, const BatchResultsRead::Run*> of_b;
  for (const BatchResultsRead::Run& run : b.runs) of_b.emplace(run.run_id, &run);
  std::map<std::string, bool> in_a;
  for (const BatchResultsRead::Run& run : a.runs) {
    in_a[run.run_id] = true;
    auto found = of_b.find(run.run_id);
    if (found == of_b.end()) {
      comparison.only_a.push_back({run.run_id, run.row});
      continue;
    }
    MatchedRun matched{run.run_id, run.row, found->second->row, {}};
    for (size_t field = kRunIdField + 1; field < kBatchFieldCount; ++field)
      matched.results.push_back(Difference(field, run.fields[field], found->second->fields[field]));
    comparison.matched.push_back(std::move(matched));
  }
  for (const BatchResultsRead::Run& run : b.runs)
    if (!in_a.count(run.run_id)) comparison.only_b.push_back({run.run_id, run.row});
  return comparison;
}

ReportTable ComparisonTable(const BatchComparison& comparison) {
  ReportTable table;
  table.columns = {"RunID", "Result", "A", "B", "Difference", "Relative difference"};
  auto number = [](const std::optional<double>& value) {
    return value ? cells::Value(*value) : cells::Value();
  };
  for (const MatchedRun& run : comparison.matched)
    for (const ResultDifference& result : run.results)
      table.records.push_back({run.run_id, kBatchColumns[result.field].name, result.a, result.b,
                               number(result.difference), number(result.relative)});
  return table;
}

ReportTable RunsInOneOnlyTable(const BatchComparison& comparison) {
  ReportTable table;
  table.columns = {"RunID", "Batch", "Row"};
  for (const RunInOneOnly& run : comparison.only_a) table.records.push_back({run.run_id, "A", run.row});
  for (const RunInOneOnly& run : comparison.only_b) table.records.push_back({run.run_id, "B", run.row});
  return table;
}

std::vector<ResultChange> LargestChanges(const BatchComparison& comparison, size_t count) {
  std::vector<ResultChange> changes;
  for (const MatchedRun& run : comparison.matched)
    for (const ResultDifference& result : run.results)
      if (result.changed) changes.push_back({&run, &result});
  auto size = [](const ResultChange& change) {
    return change.result->relative ? std::fabs(*change.result->relative)
                                   : std::numeric_limits<double>::infinity();
  };
  std::stable_sort(changes.begin(), changes.end(),
                   [&](const ResultChange& x, const ResultChange& y) { return size(x) > size(y); });
  if (changes.size() > count) changes.resize(count);
  return changes;
}

std::string ComparisonName(const fs::path& a, const fs::path& b) {
  return "Compare_" + a.stem().string() + "_" + b.stem().string() + ".xlsx";
}

namespace {

constexpr size_t kChangesShown = 5;

// A value for a console line: a number to six significant digits, a text quoted.
std::string Shown(const cells::Value& value) {
  if (value.is_number()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value.number());
    return text;
  }
  if (value.is_empty()) return "empty";
  return cells::Describe(value);
}

std::string ChangeLine(const ResultChange& change) {
  const ResultDifference& result = *change.result;
  std::string line = "  RunID " + change.run->run_id + ", " + kBatchColumns[result.field].name +
                     ": " + Shown(result.a) + " -> " + Shown(result.b);
  if (result.relative) {
    char percent[32];
    std::snprintf(percent, sizeof percent, " (%+.3g%%)", *result.relative * 100);
    line += percent;
  } else if (result.difference) {
    line += " (from 0)";
  }
  return line;
}

std::string RunList(const std::vector<RunInOneOnly>& runs) {
  std::string list;
  for (const RunInOneOnly& run : runs)
    list += (list.empty() ? "" : ", ") + run.run_id + " (row " + std::to_string(run.row) + ")";
  return list;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

fs::path CompareBatches(const fs::path& a, const fs::path& b, std::ostream& out) {
  BatchResultsRead read_a = ReadBatchResults(a);
  BatchResultsRead read_b = ReadBatchResults(b);
  BatchComparison comparison = CompareBatchResults(read_a, read_b);

  fs::path path = a.parent_path() / ComparisonName(a, b);
  EarlierOutputs earlier({path});
  {
    ReportWorkbook book(path);
    book.KeepEarlierAs(earlier.KeptName(path));
    book.OutPlainSheet(ComparisonTable(comparison), "Compare");
    book.OutPlainSheet(RunsInOneOnlyTable(comparison), "Runs in one only");
    book.OutPlainSheet({{"Batch", "File"}, {{"A", a.string()}, {"B", b.string()}}}, "Files");
    book.Save();
  }
  if (std::string line = earlier.Line(path); !line.empty()) out << line << std::endl;

  size_t changed = 0, runs_changed = 0;
  for (const MatchedRun& run : comparison.matched) {
    size_t of_run = std::count_if(run.results.begin(), run.results.end(),
                                  [](const ResultDifference& result) { return result.changed; });
    changed += of_run;
    runs_changed += of_run > 0;
  }
  out << "Compared A " << a.string() << " with B " << b.string() << ": "
      << Count(comparison.matched.size(), "run", "runs") << " in both, matched by RunID";
  if (!comparison.only_a.empty() || !comparison.only_b.empty())
    out << " (the batch workbooks hold no inputs to match runs of different RunIDs on)";
  out << "; " << (changed == 0 ? std::string("no result differs")
                               : Count(changed, "result", "results") + " of " +
                                     Count(runs_changed, "run", "runs") +
                                     (changed == 1 ? " differs" : " differ"))
      << std::endl;
  if (changed > 0) {
    out << "The results that changed most (B against A):" << std::endl;
    for (const ResultChange& change : LargestChanges(comparison, kChangesShown))
      out << ChangeLine(change) << std::endl;
  }
  if (!comparison.only_a.empty())
    out << "Runs in A only: RunID " << RunList(comparison.only_a) << std::endl;
  if (!comparison.only_b.empty())
    out << "Runs in B only: RunID " << RunList(comparison.only_b) << std::endl;
  out << "The comparison: " << path.string() << std::endl;
  return path;
}

}  // namespace corvatel
