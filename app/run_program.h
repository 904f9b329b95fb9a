// The program's outer frame: the start sequence (run/run_setup.h), the mode it read run, and
// the timing line and a pause at the end. Everything the frame needs from the machine
// comes through `ProgramServices`, so tests run it against the fake host and a fake clock.
#ifndef CORVATEL_APP_RUN_PROGRAM_H_
#define CORVATEL_APP_RUN_PROGRAM_H_

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/corvatel_command.h"
#include "host/model_workbook.h"
#include "run/engine_choice.h"
#include "run/progress_report.h"
#include "run/run_context.h"
#include "run/run_setup.h"

namespace corvatel {

// What the program is asked to do, read from its arguments and environment.
struct ProgramSettings {
  // The longest a single call of the spreadsheet host may take before the program gives up
  // on the host and ends; none: wait for ever.
  std::optional<std::chrono::milliseconds> host_timeout = std::nullopt;
  // How each refresh recalculates the model (CORVATEL_RECALC).
  Recalc recalc = Recalc::kChanged;
  // A part of a batch instead of the whole (corvatel --shard I/N [--resume]).
  BatchSelection batch = {};
  // A worker of corvatel-run --workers: no opening or closing line and no pause, which the
  // launcher shows once for the whole batch.
  bool worker = false;
  // The data folder when the model open in the host is a copy kept elsewhere (a worker's).
  std::optional<std::string> data_folder = std::nullopt;
  // Preview the batch in that many parts instead of running it (corvatel --check N; see
  // PreviewBatch in batch/batch_run.h).
  std::optional<int> check_parts = std::nullopt;
  // What computes the model (corvatel --engine): the office it is open in, or the program's own
  // engine, which `ProgramServices::Attach` then provides.
  Engine engine = Engine::kOffice;
  // corvatel --audit K: the first run and every K-th after it computed in an office beside the
  // program's own engine too (`ProgramServices::AttachAuditOffice`), each value read compared;
  // `model` is the model file the engine computes.
  std::optional<int> audit = std::nullopt;
  std::optional<std::filesystem::path> model = std::nullopt;
  // The summary of the run on `err` after the timing line (batch/batch_summary.h,
  // run/case_results.h): the headline results and the files written. A worker's batch has none
  // of its own, nor has a part run alone; its merge gives the batch's.
  bool summary = false;
};

// The settings of a corvatel started with `command`, under the host call limit and the
// recalculation its environment gives.
ProgramSettings SettingsFor(const CorvatelCommand& command, std::chrono::milliseconds host_timeout,
                            Recalc recalc);

// What the program uses of the machine it runs on, behind one small interface: each main
// gives its platform's (an office or Excel to attach to, the real clock), the tests a fake
// host and clock (tests/support/fake_program_services.h). The launcher's counterpart is
// launch/launch_services.h.
class ProgramServices {
 public:
  // `out`: progress lines; `err`: the error report of a failed run; `progress`: where progress
  // is shown (run/progress_report.h), none: nowhere.
  ProgramServices(std::ostream& out, std::ostream& err, ProgressReport* progress = nullptr)
      : out(out), err(err), progress(progress) {}
  virtual ~ProgramServices() = default;

  // The application that holds the open model workbook. Throws host::HostError.
  virtual std::unique_ptr<host::Application> Attach() = 0;
  // The office an audit compares the engine with, the model open in it. Throws host::HostError;
  // by default there is none.
  virtual std::unique_ptr<host::Application> AttachAuditOffice() {
    throw host::HostError("no office to audit the program's own engine against");
  }
  // The local date as yyyymmdd.
  virtual std::string LocalDate() = 0;
  // A monotonic clock, in seconds.
  virtual double Seconds() = 0;
  // The pause at the end of a run that keeps the console window open.
  virtual void Pause(std::chrono::seconds pause) = 0;
  // Takes, for a batch about to run, what it holds until it ends (the data folder's batch
  // lock, batch/batch_lock.h), given the data folder; throws when another batch holds it.
  // By default nothing is taken.
  virtual std::shared_ptr<void> HoldBatch(const std::string& data_folder) {
    (void)data_folder;
    return nullptr;
  }

  std::ostream& out;
  std::ostream& err;
  ProgressReport* const progress;
};

// The host call limit unless the environment says otherwise: 10 minutes, beyond any
// recalculation or save of a model workbook that still answers.
inline constexpr std::chrono::seconds kDefaultHostTimeout{600};

// The host call limit from the value of the environment variable CORVATEL_HOST_TIMEOUT
// (seconds, a positive number; null or empty: the default). Throws std::invalid_argument
// naming the variable and its value otherwise.
std::chrono::milliseconds HostTimeoutSetting(const char* value);

// Runs the program from its first console line to its last; returns the exit status:
// 0 after a complete run, 1 after a failure, which is reported on `err` with what the
// program was doing ("Error during the Post pass, year 3, of the single case "A": ...").
// A host call that outlasts `settings.host_timeout` is reported the same way from the watchdog's
// thread, with what the batch could save, and the process ends with status 1.
int RunProgram(ProgramServices& services, const ProgramSettings& settings = {});

}  // namespace corvatel

#endif  // CORVATEL_APP_RUN_PROGRAM_H_
