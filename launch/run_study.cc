#include "launch/run_study.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_lock.h"
#include "batch/study.h"
#include "io/csv_writer.h"
#include "io/replace_file.h"
#include "io/sha256.h"
#include "io/xlsx_copy.h"
#include "io/xlsx_reader.h"
#include "launch/corvatel_process.h"
#include "launch/launch.h"
#include "run/data_folder.h"

namespace corvatel {

namespace fs = std::filesystem;

namespace {

constexpr char kLookupsSheet[] = "Lookups";
constexpr int kBatchModeRow = 2, kBatchModeColumn = 17;  // Lookups!Q2
// Beside a copy's workbook once its batch finished: what the study takes from it.
constexpr char kPartRecordFile[] = "Study_part.json";

using Cells = std::map<std::pair<int, int>, XlsxValueCell>;

// Every cell of `sheet` that holds a value as the file has it: constants, and formulas with the
// result saved with them.
Cells SheetCells(const XlsxWorkbook& workbook, const std::string& sheet) {
  Cells cells;
  workbook.ReadConstants(sheet, [&](const XlsxConstantCell& cell) {
    cells[{cell.row, cell.column}] = {cell.row, cell.column, cell.value, false};
  });
  workbook.ReadFormulas(sheet, [&](const XlsxFormulaCell& cell) {
    cells[{cell.row, cell.column}] = {cell.row, cell.column, cell.saved.value_or(cells::Value()),
                                      false};
  });
  return cells;
}

std::vector<cells::Value> RowOf(const Cells& cells, int row) {
  std::vector<cells::Value> values;
  for (const auto& [at, cell] : cells)
    if (at.first == row) {
      values.resize(cell.column);
      values[cell.column - 1] = cell.value;
    }
  return values;
}

std::vector<XlsxValueCell> InOrder(const Cells& cells) {
  std::vector<XlsxValueCell> list;
  for (const auto& [at, cell] : cells) list.push_back(cell);
  return list;
}

// The copy's batchInputs: the model's header row, then `rows` as values (a formula of the model
// below the header gives way to them, or to nothing); Lookups!Q2 "Y".
std::vector<XlsxSheetValues> CopyValues(const Cells& batch_inputs, const Cells& lookups,
                                        const std::vector<std::vector<cells::Value>>& rows,
                                        size_t first, size_t end) {
  Cells table;
  for (const auto& [at, cell] : batch_inputs)
    if (at.first == 1)
      table[at] = cell;
    else
      table[at] = {at.first, at.second, cells::Value(), true};
  for (size_t r = first; r < end; ++r) {
    int row = static_cast<int>(r - first) + 2;
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].is_empty()) table[{row, static_cast<int>(c) + 1}] = {
            row, static_cast<int>(c) + 1, rows[r][c], true};
  }
  Cells mode = lookups;
  mode[{kBatchModeRow, kBatchModeColumn}] = {kBatchModeRow, kBatchModeColumn, cells::Value("Y"),
                                             true};
  return {{kBatchSheet, InOrder(table)}, {kLookupsSheet, InOrder(mode)}};
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWhole(const fs::path& path, const std::string& what, const std::string& text) {
  FileReplacement file(path, what);
  {
    std::ofstream out(file.temporary(), std::ios::binary);
    out << text;
    if (!out.flush()) throw file.Fail("cannot write it");
  }
  file.Commit();
}

// The data folder's inputs beside a copy, so that its batch reads the same files.
void LinkInputs(const fs::path& data_folder, const fs::path& copy_folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data_folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("_Input", 0) != 0) continue;
    fs::path link = copy_folder / name;
    std::error_code exists;
    if (fs::symlink_status(link, exists).type() != fs::file_type::not_found) continue;
    fs::create_symlink(entry.path(), link);
  }
}

// The batch CSV a copy's finished batch wrote: the newest complete one of its _Output_Batch.
fs::path FinishedBatchCsv(const fs::path& copy_folder) {
  fs::path newest;
  fs::file_time_type newest_time{};
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(copy_folder / kBatchOutputFolder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Batch_output_", 0) != 0 || entry.path().extension() != ".csv" ||
        name.find("_incomplete") != std::string::npos)
      continue;
    if (newest.empty() || entry.last_write_time() > newest_time) {
      newest = entry.path();
      newest_time = entry.last_write_time();
    }
  }
  if (newest.empty())
    throw std::runtime_error("the batch of " + copy_folder.string() + " ended well but left no "
                             "Batch_output_<date>.csv in " + kBatchOutputFolder);
  return newest;
}

std::string Quoted(const fs::path& path) {
  std::string text = path.string();
  if (text.find_first_of(" '\"&;$()|<>*?") == std::string::npos) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ResumeStudyCommand(const LaunchOptions& options) {
  std::string command = "corvatel-run --resume --study " + Quoted(options.study);
  if (options.workers) command += " --workers " + std::to_string(*options.workers);
  if (!options.auto_engine) command += " --engine " + std::string(EngineName(options.engine));
  if (options.audit) command += " --audit " + std::to_string(*options.audit);
  return command + " " + Quoted(options.model);
}

// "part_001": the copy's folder.
std::string PartName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "part_%03zu", index + 1);
  return name;
}

}  // namespace

size_t StudyPartRuns(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kMostBatchRuns;
  char* end = nullptr;
  long runs = std::strtol(setting, &end, 10);
  if (*end != '\0' || runs < 1 || runs > static_cast<long>(kMostBatchRuns))
    throw std::invalid_argument(std::string(kStudyPartRunsVariable) +
                                " takes a number of runs from 1 to 1999, not \"" + setting + "\"");
  return static_cast<size_t>(runs);
}

int RunStudy(const LaunchOptions& options, const fs::path& program) {
  const fs::path data_folder = options.model.parent_path();
  const std::string name = options.study.stem().string();
  const fs::path folder = data_folder / kStudyOutputFolder / name;
  size_t most = 0;
  std::vector<std::vector<cells::Value>> rows;
  Cells batch_inputs, lookups;
  // Everything the study is refused for, before anything is written.
  try {
    most = StudyPartRuns(std::getenv(kStudyPartRunsVariable));
    StudyTable study = ReadStudy(options.study);
    XlsxWorkbook workbook(options.model);
    batch_inputs = SheetCells(workbook, kBatchSheet);
    lookups = SheetCells(workbook, kLookupsSheet);
    StudyModel model;
    model.headers = RowOf(batch_inputs, 1);
    model.template_row = RowOf(batch_inputs, 2);
    model.load_ids = StudyLoadIds(data_folder);
    rows = FitStudy(options.study, study, model);
  } catch (const std::exception& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }
  const fs::path kept_study = folder / options.study.filename();
  std::error_code error;
  if (fs::exists(folder, error)) {
    if (!options.resume) {
      std::cerr << "corvatel-run: " << folder.string() << " already holds the study \"" << name
                << "\"; continue it with " << ResumeStudyCommand(options)
                << ", or remove the folder to start it afresh\n";
      return 2;
    }
    if (ReadWhole(kept_study) != ReadWhole(options.study)) {
      std::cerr << "corvatel-run: " << options.study.string() << " differs from "
                << kept_study.string() << ", the study file the study in " << folder.string()
                << " was started with; a resume continues the same study: put that file back, "
                   "or remove the folder to start afresh\n";
      return 2;
    }
  }
  fs::create_directories(folder);
  if (!fs::exists(kept_study)) WriteWhole(kept_study, "the study file's copy", ReadWhole(options.study));

  std::vector<std::pair<size_t, size_t>> copies = SplitStudy(rows.size(), most);
  std::optional<std::string> given_token;
  if (const char* token = std::getenv(kBatchLockVariable)) given_token = token;
  std::cout << "Study " << name << ": " << rows.size() << " runs in " << copies.size()
            << (copies.size() == 1 ? " copy" : " copies") << " of the model (at most " << most
            << " runs each), in " << folder.string() << std::endl;
  nlohmann::ordered_json parts = nlohmann::ordered_json::array();
  std::vector<fs::path> csvs;
  for (size_t k = 0; k < copies.size(); ++k) {
    auto [first, end] = copies[k];
    const std::string part_name = PartName(k);
    const fs::path copy_folder = folder / part_name;
    const fs::path copy = copy_folder / kModelWorkbookName;
    const fs::path record = copy_folder / kPartRecordFile;
    std::string runs_text = "runs " + std::to_string(first + 1) + " to " + std::to_string(end);
    if (fs::exists(record)) {
      nlohmann::ordered_json part = nlohmann::ordered_json::parse(ReadWhole(record));
      csvs.push_back(copy_folder / part["batch_csv"].get<std::string>());
      parts.push_back(std::move(part));
      std::cout << "Study " << name << ": " << part_name << " (" << runs_text
                << ") kept, finished earlier" << std::endl;
      continue;
    }
    fs::create_directories(copy_folder);
    LinkInputs(data_folder, copy_folder);
    bool started = fs::exists(copy);
    if (!started) WriteXlsxCopy(options.model, copy, CopyValues(batch_inputs, lookups, rows, first, end));
    std::cout << "Study " << name << ": " << part_name << " of " << copies.size() << " ("
              << runs_text << ")" << (started ? ", resumed" : "") << std::endl;
    LaunchOptions part = options;
    part.mode = LaunchMode::kRun;
    part.model = copy;
    part.study.clear();
    part.resume = started;
    // Each copy is a batch of its own: the lock token a copy's batch puts in the environment
    // must not make the next copy's lock one shared with it.
    int status = Launch(part, program);
    if (given_token)
      setenv(kBatchLockVariable, given_token->c_str(), 1);
    else
      unsetenv(kBatchLockVariable);
    if (status != 0) {
      std::cerr << "corvatel-run: the study " << name << " stopped in its copy " << part_name
                << " (" << runs_text << "); the copies finished are kept: continue it with "
                << ResumeStudyCommand(options) << "\n";
      return status == 2 && k > 0 ? 1 : status;
    }
    fs::path csv = FinishedBatchCsv(copy_folder);
    nlohmann::ordered_json entry;
    entry["copy"] = part_name;
    entry["runs"] = {first + 1, end};
    entry["model"] = fs::relative(copy, folder).generic_string();
    entry["model_sha256"] = FileSha256(copy);
    entry["batch_csv"] = fs::relative(csv, copy_folder).generic_string();
    entry["batch_csv_sha256"] = FileSha256(csv);
    std::string stem = csv.stem().string();
    entry["batch_record"] =
        (fs::path(kBatchOutputFolder) / ("Batch_record_" + stem.substr(13) + ".json"))
            .generic_string();
    WriteWhole(record, "the copy's study record", entry.dump(2) + "\n");
    csvs.push_back(csv);
    parts.push_back(std::move(entry));
    if (Interrupted()) return 130;
  }

  StudyResults results = CombineBatchCsvs(csvs);
  const std::string stem = "Study_output_" + options.date_stamp;
  const fs::path csv = folder / (stem + ".csv"), xlsx = folder / (stem + ".xlsx"),
                 record = folder / ("Study_record_" + options.date_stamp + ".json");
  {
    std::vector<std::vector<cells::Value>> lines;
    lines.reserve(results.lines.size());
    for (const auto& line : results.lines) lines.emplace_back(line.begin(), line.end());
    WriteCsvFile(csv, "the study's results", results.header, lines);
  }
  bool with_workbook = WriteStudyWorkbook(xlsx, results);
  nlohmann::ordered_json study;
  study["program"] = options.program;
  study["study"] = fs::relative(kept_study, folder).generic_string();
  study["study_sha256"] = FileSha256(kept_study);
  study["model"] = options.model.string();
  study["model_sha256"] = FileSha256(options.model);
  study["runs"] = rows.size();
  study["copies"] = parts;
  study["results"] = {csv.filename().string()};
  if (with_workbook) study["results"].push_back(xlsx.filename().string());
  WriteWhole(record, "the study's record", study.dump(2) + "\n");
  std::cout << "The study's results: " << csv.string() << std::endl;
  if (with_workbook)
    std::cout << "The study's workbook: " << xlsx.string() << std::endl;
  else
    std::cout << "The study has more runs than a sheet holds; its results are in the CSV alone"
              << std::endl;
  std::cout << "The study's record: " << record.string() << std::endl;
  return 0;
}

}  // namespace corvatel
