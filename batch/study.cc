#include "batch/study.h"

#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "batch/batch_table.h"
#include "io/csv_reader.h"
#include "loads/load_shapes.h"
#include "reports/report_workbook.h"
#include "run/cell_reading.h"

namespace corvatel {

namespace fs = std::filesystem;

namespace {

constexpr char kGridLine[] = "grid";
constexpr char kRunIdHeader[] = "RunID";

std::string Where(const fs::path& file, size_t line) {
  return file.string() + ", line " + std::to_string(line);
}

std::string Where(const fs::path& file, size_t line, size_t column) {
  return Where(file, line) + ", column " + std::to_string(column);
}

// A header of the study, wherever it stands: empty, repeated and RunID are refused.
void CheckHeader(const fs::path& file, size_t line, size_t column, const std::string& header,
                 std::map<std::string, std::pair<size_t, size_t>>& seen) {
  if (header.empty())
    throw StudyError(Where(file, line, column) + ": the header is empty; every column of a "
                     "study names a batchInputs column");
  if (header == kRunIdHeader)
    throw StudyError(Where(file, line, column) + ": the study numbers its runs itself (RunID 1, "
                     "2, ... in the study's order); leave the RunID column out");
  auto [at, fresh] = seen.emplace(header, std::pair{line, column});
  if (!fresh)
    throw StudyError(Where(file, line, column) + ": the column \"" + header +
                     "\" is given twice (first at line " + std::to_string(at->second.first) +
                     ", column " + std::to_string(at->second.second) + ")");
}

StudyTable ParseTable(const fs::path& file, const std::vector<StudyRecord>& records) {
  StudyTable study;
  std::map<std::string, std::pair<size_t, size_t>> seen;
  const auto& [header_line, headers] = records.front();
  for (size_t c = 0; c < headers.size(); ++c) {
    CheckHeader(file, header_line, c + 1, headers[c], seen);
    study.headers.push_back(headers[c]);
    study.header_lines.push_back(header_line);
  }
  for (size_t r = 1; r < records.size(); ++r) {
    const auto& [line, fields] = records[r];
    if (fields.size() != headers.size())
      throw StudyError(Where(file, line) + ": " + std::to_string(fields.size()) +
                       " fields where the header row (line " + std::to_string(header_line) +
                       ") has " + std::to_string(headers.size()));
    study.runs.push_back(fields);
    study.origins.push_back("line " + std::to_string(line));
  }
  if (study.runs.empty())
    throw StudyError(file.string() + ": the study lists no runs below its header row (line " +
                     std::to_string(header_line) + ")");
  return study;
}

StudyTable ParseGrid(const fs::path& file, const std::vector<StudyRecord>& records) {
  StudyTable study;
  std::map<std::string, std::pair<size_t, size_t>> seen;
  std::vector<std::vector<std::string>> values;
  size_t combinations = 1;
  for (size_t r = 1; r < records.size(); ++r) {
    const auto& [line, fields] = records[r];
    CheckHeader(file, line, 1, fields[0], seen);
    if (fields.size() < 2)
      throw StudyError(Where(file, line) + ": the grid's column \"" + fields[0] +
                       "\" lists no values, so the grid has no runs; give it at least one "
                       "value after the header");
    study.headers.push_back(fields[0]);
    study.header_lines.push_back(line);
    values.emplace_back(fields.begin() + 1, fields.end());
    combinations *= values.back().size();
    if (combinations > kMostStudyRuns)
      throw StudyError(Where(file, line) + ": the grid has more than " +
                       std::to_string(kMostStudyRuns) + " combinations up to this line");
  }
  if (values.empty())
    throw StudyError(Where(file, records.front().first) +
                     ": the grid lists no columns; each line after \"grid\" names a batchInputs "
                     "column and the values it takes");
  std::string lines = "lines " + std::to_string(records[1].first) + " to " +
                      std::to_string(records.back().first);
  // Counted like a number whose first digit is the first line's value: the last line changes
  // fastest.
  std::vector<size_t> digit(values.size(), 0);
  for (size_t n = 0; n < combinations; ++n) {
    std::vector<std::string> run;
    for (size_t c = 0; c < values.size(); ++c) run.push_back(values[c][digit[c]]);
    study.runs.push_back(std::move(run));
    study.origins.push_back("the grid's combination " + std::to_string(n + 1) + " (" + lines +
                            ")");
    for (size_t c = values.size(); c-- > 0;) {
      if (++digit[c] < values[c].size()) break;
      digit[c] = 0;
    }
  }
  return study;
}

std::optional<double> ReadNumber(const std::string& field) {
  double number = 0;
  const char* end = field.data() + field.size();
  auto [stop, error] = std::from_chars(field.data(), end, number);
  if (field.empty() || error != std::errc() || stop != end || !std::isfinite(number))
    return std::nullopt;
  return number;
}

const cells::Value& At(const std::vector<cells::Value>& row, size_t column) {
  static const cells::Value kEmpty;
  return column < row.size() ? row[column] : kEmpty;
}

}  // namespace

StudyTable ParseStudy(const fs::path& file, const std::vector<StudyRecord>& records) {
  if (records.empty())
    throw StudyError(file.string() + ": the study file is empty; it lists runs under a header "
                     "row of batchInputs headers, or a grid after a line \"grid\"");
  const auto& first = records.front().second;
  if (first.size() == 1 && first[0] == kGridLine) return ParseGrid(file, records);
  return ParseTable(file, records);
}

StudyTable ReadStudy(const fs::path& file) {
  std::vector<StudyRecord> records;
  try {
    ReadCsv(file, [&](size_t line, const std::vector<std::string>& fields) {
      records.emplace_back(line, fields);
    });
  } catch (const CsvError& e) {
    throw StudyError(e.what());
  }
  return ParseStudy(file, records);
}

std::vector<std::vector<cells::Value>> FitStudy(const fs::path& file, const StudyTable& study,
                                                const StudyModel& model) {
  std::map<std::string, size_t> columns;  // batchInputs header -> its column
  for (size_t c = 0; c < model.headers.size(); ++c)
    if (model.headers[c].is_text()) columns.emplace(model.headers[c].text(), c);
  std::vector<size_t> target;
  for (size_t c = 0; c < study.headers.size(); ++c) {
    auto found = columns.find(study.headers[c]);
    if (found == columns.end())
      throw StudyError(file.string() + ", line " + std::to_string(study.header_lines[c]) +
                       ": \"" + study.headers[c] + "\" is no header of the model's batchInputs "
                       "(row 1); a study's columns are batchInputs columns, spelt exactly as "
                       "there");
    target.push_back(found->second);
  }
  auto run_id = columns.find(kRunIdHeader);
  if (run_id == columns.end())
    throw StudyError("the model's batchInputs has no RunID column (row 1), which numbers the "
                     "study's runs");
  std::optional<size_t> load_column;
  if (auto load = columns.find(kCaseKeys[0]); load != columns.end()) load_column = load->second;

  size_t width = std::max(model.headers.size(), model.template_row.size());
  std::vector<std::vector<cells::Value>> rows;
  rows.reserve(study.runs.size());
  for (size_t r = 0; r < study.runs.size(); ++r) {
    std::vector<cells::Value> row(width);
    for (size_t c = 0; c < width; ++c) row[c] = At(model.template_row, c);
    row[run_id->second] = static_cast<double>(r + 1);
    for (size_t c = 0; c < study.headers.size(); ++c) {
      const std::string& field = study.runs[r][c];
      const cells::Value& like = At(model.template_row, target[c]);
      std::optional<double> number = ReadNumber(field);
      auto where = [&] {
        return file.string() + ", " + study.origins[r] + ", column \"" + study.headers[c] + "\"";
      };
      if (like.is_number() && !number)
        throw StudyError(where() + ": \"" + field + "\" is not a number, which the column takes "
                         "(the model's batchInputs row 2 holds " + cells::Describe(like) + ")");
      if (field.empty())
        row[target[c]] = cells::Value();
      else if (like.is_text() || !number)
        row[target[c]] = cells::Value(field);
      else
        row[target[c]] = *number;
      if (load_column && target[c] == *load_column && !model.load_ids.count(field))
        throw StudyError(where() + ": the load-shape workbook has no Load ID \"" + field + "\"");
    }
    rows.push_back(std::move(row));
  }
  // The batch's own checks, before any copy is written: what it would refuse at its start or
  // leave unevaluated is refused here, naming the study's line.
  host::Block block;
  block.push_back(model.headers);
  block.insert(block.end(), rows.begin(), rows.end());
  try {
    BatchTable table(block);
    BatchPlan plan = PlanBatch(table);
    for (const BatchRun& run : plan.runs)
      if (!run.problem.empty())
        throw StudyError(file.string() + ", " + study.origins[run.row->sheet_row - 2] +
                         " (the study's run " + std::to_string(run.row->sheet_row - 1) +
                         "): " + run.problem);
  } catch (const InputError& e) {
    throw StudyError(file.string() + ": the study's runs cannot form a batch: " + e.what());
  }
  return rows;
}

std::vector<std::pair<size_t, size_t>> SplitStudy(size_t runs, size_t most) {
  std::vector<std::pair<size_t, size_t>> copies;
  for (size_t first = 0; first < runs; first += most)
    copies.emplace_back(first, std::min(runs, first + most));
  return copies;
}

StudyResults CombineBatchCsvs(const std::vector<fs::path>& files) {
  StudyResults results;
  for (size_t f = 0; f < files.size(); ++f) {
    try {
      ReadCsv(files[f], [&](size_t line, const std::vector<std::string>& fields) {
        if (line != 1) {
          results.lines.push_back(fields);
        } else if (f == 0) {
          results.header = fields;
        } else if (fields != results.header) {
          throw StudyError(files[f].string() + ": its header row differs from that of " +
                           files[0].string() + ", so the two cannot stand in one table");
        }
      });
    } catch (const CsvError& e) {
      throw StudyError(e.what());
    }
  }
  return results;
}

std::set<std::string> StudyLoadIds(const fs::path& data_folder) {
  LoadShapes loads = ReadLoadShapes(data_folder / kLoadShapeFile, "All").InputData;
  return std::set<std::string>(loads.LoadID.begin(), loads.LoadID.end());
}

bool WriteStudyWorkbook(const fs::path& path, const StudyResults& results) {
  constexpr size_t kMostSheetRows = 1'048'575;  // below the header
  if (results.lines.size() > kMostSheetRows) return false;
  ReportTable table;
  table.columns.assign(results.header.begin(), results.header.end());
  for (const auto& line : results.lines) {
    std::vector<cells::Value> cells;
    for (const std::string& field : line) cells.push_back(StudyCell(field));
    table.records.push_back(std::move(cells));
  }
  ReportWorkbook workbook(path);
  workbook.OutPlainSheet(table, "Study");
  workbook.Save();
  return true;
}

cells::Value StudyCell(const std::string& field) {
  if (field.empty()) return cells::Value();
  if (std::optional<double> number = ReadNumber(field)) return *number;
  return cells::Value(field);
}

}  // namespace corvatel
