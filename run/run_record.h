// The record of a run, which ties a published figure to the exact inputs and program that
// produced it: the program's version, the spreadsheet host and its version, the SHA-256 and
// size of the model file and of every input file read, the model's Inputs cells the run read
// with their values, the start and end times, the time spent in the host and in the program,
// and the outcome. Written as JSON, whole or not at all, beside the report it belongs to:
//   _Output_Brevant/<CaseDesc>_Record_<yyyymmdd>.json   (a single case)
//   _Output_Batch/Batch_record_<yyyymmdd>.json          (a batch, one entry per run;
//                                                          batch_record.h)
#ifndef CORVATEL_RUN_RUN_RECORD_H_
#define CORVATEL_RUN_RUN_RECORD_H_

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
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
  // Why that host computes the run, as its launcher said ("chosen by the check: ..."); empty
  // for a run started otherwise (the model's macro), and then left out of the record.
  std::string engine_choice;
  // An audited run's audit (run_audit.h): "equal", or what differs; empty, and left out of the
  // record, for a run not audited.
  std::string audit;
  std::vector<RecordedFile> files;
  std::vector<std::pair<std::string, cells::Value>> cells;  // "Inputs!C5", in reading order
  std::chrono::system_clock::time_point started, ended;
  double host_seconds = 0;
  double program_seconds = 0;
  std::string outcome;  // "evaluated", "not evaluated" or "failed"
  std::string reason;   // why not evaluated; the failure's message
  // The run's summary (run/case_results.h), after its result; null, and left out, for none.
  nlohmann::ordered_json summary;
};

// The files a run reads: the model workbook, the load shapes, the avoided costs of its utility
// and zone, and the weather file and PV module workbook where its technology reads them.
std::vector<RecordedFile> RunFiles(const RunContext& context, const std::string& Utility,
                                   const std::string& CZ, const Technology& technology);

// The files of the single case `context` holds.
std::vector<RecordedFile> SingleCaseFiles(const RunContext& context);

// "_Output_Brevant/<CaseDesc>_Record_<yyyymmdd>.json" in the data folder.
std::filesystem::path SingleCaseRecordPath(const RunContext& context);

// The record as a JSON object: program, host, files, cells, started, ended, host_seconds,
// program_seconds, result. Each file is named relative to `data_folder` when it lies in it and
// hashed now (a file unchanged in size and time since this process last hashed it is not read
// again), a missing one recorded as missing. Throws std::runtime_error naming a file that
// exists but cannot be read.
nlohmann::ordered_json RecordObject(const RunRecord& record, const std::string& data_folder);

// The record as JSON text.
std::string RecordJson(const RunRecord& record, const std::string& data_folder);

// "2026-12-17T10:41:48+01:00": the local time with its offset from UTC.
std::string LocalIso(std::chrono::system_clock::time_point when);

// Writes the single case's record `text` at SingleCaseRecordPath, an earlier record of that
// name kept as the single case's other outputs are (RunContext::earlier_outputs), with a line
// on `out` naming both.
void WriteSingleCaseRecord(const RunContext& context, const std::string& text, std::ostream& out);

// Writes `text` into `path` whole (io/replace_file.h), an earlier file there replaced, or kept
// as `keep_earlier_as` (io/earlier_outputs.h). Throws std::runtime_error naming it.
void WriteRecordFile(const std::filesystem::path& path, const std::string& text,
                     const std::filesystem::path& keep_earlier_as = {});

}  // namespace corvatel

#endif  // CORVATEL_RUN_RUN_RECORD_H_
