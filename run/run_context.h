// The run-wide values of one start of the program: the date stamp, the handles of the model
// workbook and its sheets, the data folder, the mode and settings read at start-up, the
// current case's technology and the shared tables. Start-up fills it; every later
// step reads what it needs from it.
#ifndef CORVATEL_RUN_RUN_CONTEXT_H_
#define CORVATEL_RUN_RUN_CONTEXT_H_

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "host/model_workbook.h"
#include "host/recording_host.h"
#include "io/earlier_outputs.h"
#include "loads/load_shapes.h"
#include "run/data_folder.h"
#include "run/engine_choice.h"
#include "run/technology.h"
#include "timebase/calendar.h"
#include "timebase/tou_hours.h"

namespace corvatel {

class ProgressReport;
class RunAudit;

// What the program is doing, for the message of a failure: "during the Post pass, year 3, of
// run 7 (batchInputs row 9) of case RES_01". Only the program's thread writes it; a failure
// handler on another thread reads it while the program's thread is blocked in a host call.
struct Progress {
  std::string step = "start-up";  // "start-up", "the Pre pass, year 3", "saving the model copy"
  std::string run;                // "run 7 (batchInputs row 9)", batch mode only
  std::string unit;               // "case RES_01", "the single case \"Case A\""

  std::string Describe() const {
    std::string text = "during " + step;
    if (!run.empty()) text += " of " + run;
    if (!unit.empty()) text += " of " + unit;
    return text;
  }

  // Saves what can be saved of the results so far when the run ends early, and says where
  // they went ("; the result rows of the 4 runs before the failure are in ..."); empty while
  // there is nothing to save.
  std::function<std::string()> salvage;
};

// How each refresh recalculates the model (run/recalculation.h).
enum class Recalc {
  kChanged,  // only the formulas whose inputs changed
  kFull,     // every formula
};

struct RunContext {
  std::string TimeOut;  // local date at start, yyyymmdd

  Recalc recalc = Recalc::kChanged;
  // What computes the model's formulas; a batch's parts record it (batch/batch_fingerprint.h).
  Engine engine = Engine::kOffice;
  bool calculation_held = false;  // the host's automatic calculation is off for the run
  // False leaves automatic calculation on (a benchmark's measure of the way without a hold).
  bool hold_calculation = true;
  // The rate (byMonthBills E4) and year (E6) the program last wrote while calculation is held.
  std::optional<std::string> rate_in_model;
  std::optional<int> year_in_model;

  host::Application* ExcelApp = nullptr;
  host::Workbook* wbkCacl = nullptr;
  host::Sheet* wksLoad = nullptr;     // "HourlyProfile"
  host::Sheet* wksInputs = nullptr;   // "Inputs"
  host::Sheet* wksCalc = nullptr;     // "byMonthBills"
  host::Sheet* wksCoS = nullptr;      // "byMonthCoS"
  host::Sheet* wksResults = nullptr;  // "ProFormaResults"
  host::Sheet* wksTOU = nullptr;      // "Rates_Hours"
  host::Sheet* wksBatch = nullptr;    // "batchInputs"
  host::Sheet* wksLookups = nullptr;  // "Lookups"
  host::Sheet* wksAC = nullptr;       // "AvoidCosts"

  std::string data_folder;      // folder of the model workbook, as the host reports it
  std::string data_folder_rev;  // the same with every backslash turned into a slash

  std::string BatchMode;        // "Y" batch run, "N" single case
  host::Block tou_block;        // Rates_Hours D2:AD1000, headers in its first row
  cells::Value IntvlLength;  // byMonthBills D5, as read
  host::Block batch_block;      // batchInputs A1:DF2000, batch mode only

  // The Load ID the load-shape reader keeps: the case's in single mode, "All" in batch mode.
  std::string LoadID;

  // Inputs cells of a single case (batch mode sets the life and technology per run).
  std::string Utility;
  std::string UtilityArea;
  std::string CZ;  // last two characters of UtilityArea, surrounding white space removed
  int nYear = 0;   // useful life, 1..31
  host::Block rate_schedule_block;  // Inputs B16:AG18
  std::string CaseDesc;
  Technology technology;

  LoadShapes InputData;           // the kept load-shape records
  std::string load_shape_file;    // where they were read, for messages
  int year = 0;                   // the load year
  ::corvatel::TOUHours TOUHours;  // the TOU periods of every rate
  Calendar BackBone;

  // Size of the latest Pre frame, the size of every profile write until the next one.
  int nRow = 0;     // hour rows
  int nHeader = 0;  // columns

  Progress progress;
  // Where the run shows how far it has come (progress_report.h); none: nowhere.
  ProgressReport* report = nullptr;

  // What the records of runs state (run_record.h): the program and its version, the
  // spreadsheet host and its version, and the host as the program sees it, which keeps the
  // Inputs cells read and the time spent in the host (none: a batch's records leave both out).
  std::string program;
  // When the program began, for the wall time the summary of the run gives.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string host_name;
  const host::RecordingApplication* recorder = nullptr;
  // The audit of the runs (run_audit.h, corvatel-run --audit K); none: no run is audited.
  RunAudit* audit = nullptr;
  std::string audit_result;  // the single case's audit, for its record
  // The single case's outputs of the same names an earlier run left, and the names they are
  // kept under, found before the first of them is written (single_case.h).
  EarlierOutputs earlier_outputs;
};

}  // namespace corvatel

#endif  // CORVATEL_RUN_RUN_CONTEXT_H_
