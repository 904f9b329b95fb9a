// The record of a run, which ties a published figure to the exact inputs and program that
// produced it: the program's version, the spreadsheet host and its version, the SHA-256 and
// size of the model file and of every input file read, the model's Inputs cells the run read
// with their values, the start and end times, the time spent in the host and in the program,
// and the outcome. Written as JSON, whole or not at all, beside the report it belongs to:
//   _Output_Brevant/<CaseDesc>_Record_<yyyymmdd>.json   (a single case)
#ifndef CORVATEL_RUN_RUN_RECORD_H_
#define CORVATEL_RUN_RUN_RECORD_H_

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/cell_value.h"
#include "run/run_context.h"

namespace corvatel {

struct RecordedFile {
  std::string what;            // "the weather file"
  std::filesystem::path path;  // where it was read
};

struct RunRecord {
  std::string program;  // "corvatel 1.0.0 (commit 0123456789ab)"
  std::string host;     // "LibreOffice 7.4.7.2"
  std::vector<RecordedFile> files;
  std::vector<std::pair<std::string, host::CellValue>> cells;  // "Inputs!C5", in reading order
  std::chrono::system_clock::time_point started, ended;
  double host_seconds = 0;
  double program_seconds = 0;
  std::string outcome;  // "evaluated", "not evaluated" or "failed"
  std::string reason;   // why not evaluated; the failure's message
};

// The files a single case reads: the model workbook, the load shapes, the avoided costs, and
// the weather file and PV module workbook where its technology reads them.
std::vector<RecordedFile> SingleCaseFiles(const RunContext& context);

// "_Output_Brevant/<CaseDesc>_Record_<yyyymmdd>.json" in the data folder.
std::filesystem::path SingleCaseRecordPath(const RunContext& context);

// The record as JSON text; each file hashed now, named relative to `data_folder` when it lies
// in it, a missing one recorded as missing. Throws std::runtime_error naming a file that
// exists but cannot be read.
std::string RecordJson(const RunRecord& record, const std::string& data_folder);

// Writes `text` into `path` whole (io/replace_file.h). Throws std::runtime_error naming it.
void WriteRecordFile(const std::filesystem::path& path, const std::string& text);

}  // namespace corvatel

#endif  // CORVATEL_RUN_RUN_RECORD_H_
