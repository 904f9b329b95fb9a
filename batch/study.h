// A study: more runs than one model's batch holds, listed in a CSV file of their own and carried
// out as batches of copies of the model (launch/run_study.h). This module holds the plain parts:
// reading the study file into its runs, fitting them to the model's batchInputs, cutting them
// into copies, and putting the copies' results together.
//
// The study file takes one of two forms (UTF-8 CSV, io/csv_reader.h):
//  - a table of runs: a header row of batchInputs headers (any subset, in any order), then one
//    line per run;
//  - a grid: a first line holding `grid` alone, then one line per column, its batchInputs
//    header followed by the values it takes; every combination is a run, the first line's
//    values changing slowest.
// A column the study does not give takes the value of the model's batchInputs row 2 (the
// template row). The study numbers its runs 1, 2, ... in file order (RunID), so it gives no
// RunID column.
//
// Callers may rely on: a study file or a run that cannot serve is refused with StudyError before
// anything is written, naming the study file, its line and column (or the grid's combination
// and the lines it came from) and the value at fault.
#ifndef CORVATEL_BATCH_STUDY_H_
#define CORVATEL_BATCH_STUDY_H_

#include <cstddef>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cells/value.h"

namespace corvatel {

class StudyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most runs a model's batchInputs (A1:DF2000) holds below its header.
inline constexpr size_t kMostBatchRuns = 1999;
// The most runs a study expands to, so that a mistyped grid is refused rather than written.
inline constexpr size_t kMostStudyRuns = 10'000'000;

// The study's runs as the file gives them, before they meet the model.
struct StudyTable {
  std::vector<std::string> headers;             // batchInputs headers, in the study's order
  std::vector<std::vector<std::string>> runs;   // one per run, a field per header
  std::vector<std::string> origins;             // per run, for messages: "line 4"
  std::vector<size_t> header_lines;             // per header, its line (a grid's own line)
};

// A record of the study file: its line and fields.
using StudyRecord = std::pair<size_t, std::vector<std::string>>;

// The runs of the study file's records. `file` names the file in messages. Throws StudyError
// for: no records; a header empty, repeated or "RunID"; a line of the table with another
// number of fields than the header; a table without runs; a grid line without values; a grid
// of more than kMostStudyRuns runs.
StudyTable ParseStudy(const std::filesystem::path& file, const std::vector<StudyRecord>& records);

// ParseStudy of the file's records. Throws StudyError also for a file that cannot be read or
// is not CSV.
StudyTable ReadStudy(const std::filesystem::path& file);

// What a study's runs are fitted to: the model's batchInputs header row and its row 2, each
// from column A, and the Load IDs of the data folder's load-shape workbook.
struct StudyModel {
  std::vector<cells::Value> headers;
  std::vector<cells::Value> template_row;
  std::set<std::string> load_ids;
};

// The study's runs as batchInputs rows from column A, as wide as the header row and the
// template row: RunID 1, 2, ... in study order, each given column its value, the others the
// template row's. A field where the template row holds a number must be a number; one where it
// holds a text stays text; one where it holds nothing is a number when it reads as one. Throws
// StudyError naming the line, the column and the value: a header batchInputs lacks, a number
// expected, a Load Shape ID the load-shape workbook lacks, and every fault the batch's own
// checks (batch/batch_table.h) would find in the runs before or during its first run.
std::vector<std::vector<cells::Value>> FitStudy(const std::filesystem::path& file,
                                                const StudyTable& study, const StudyModel& model);

// The study's runs cut into copies of at most `most` runs each, in order: [first, end) each.
// REQUIRES: most >= 1.
std::vector<std::pair<size_t, size_t>> SplitStudy(size_t runs, size_t most);

// The copies' batch CSVs (batch/batch_csv.h) one after the other under one header, their
// lines as they stand. Throws StudyError naming a file that cannot be read or whose header
// differs from the first's.
struct StudyResults {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> lines;
};
StudyResults CombineBatchCsvs(const std::vector<std::filesystem::path>& files);

// The Load IDs of the data folder's load-shape workbook (loads/load_shapes.h). Throws as
// ReadLoadShapes does, naming the file.
std::set<std::string> StudyLoadIds(const std::filesystem::path& data_folder);

// The combined results as a workbook of one sheet "Study", each field as StudyCell makes it,
// written whole (reports/report_workbook.h). Returns false, writing nothing, for more runs than
// a sheet holds. Throws std::runtime_error naming the file.
bool WriteStudyWorkbook(const std::filesystem::path& path, const StudyResults& results);

// A CSV field as a cell: a number where the whole field reads as a finite one, empty where it
// is empty, a text otherwise.
cells::Value StudyCell(const std::string& field);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_STUDY_H_
