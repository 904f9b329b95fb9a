#include "app/run_program.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "app/version.h"
#include "batch/batch_run.h"
#include "check/audit_host.h"
#include "host/recording_host.h"
#include "host/watchdog_host.h"
#include "run/cell_reading.h"
#include "run/processing_time.h"
#include "run/recalculation.h"
#include "run/run_record.h"
#include "run/run_setup.h"
#include "run/single_case.h"

namespace corvatel {

std::chrono::milliseconds HostTimeoutSetting(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultHostTimeout;
  std::string text = value;
  char* end = nullptr;
  errno = 0;
  double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno != 0 || !(seconds > 0) ||
      seconds > 7 * 24 * 3600)
    throw std::invalid_argument("CORVATEL_HOST_TIMEOUT holds \"" + text +
                                "\"; expected the seconds a host call may take, a positive "
                                "number up to a week");
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

ProgramSettings SettingsFor(const CorvatelCommand& command, std::chrono::milliseconds host_timeout,
                            Recalc recalc) {
  ProgramSettings settings;
  settings.host_timeout = host_timeout;
  settings.recalc = recalc;
  settings.batch = command.batch;
  settings.worker = command.worker;
  settings.data_folder = command.data_folder;
  settings.check_parts = command.check_parts;
  settings.engine = command.engine;
  settings.audit = command.audit;
  settings.model = command.model;
  settings.summary = !command.worker;
  return settings;
}

int RunProgram(ProgramServices& services, const ProgramSettings& settings) {
  if (!settings.worker) services.out << "Processing starts..." << std::endl;
  RunContext context;
  try {
    double start = services.Seconds();
    context.TimeOut = services.LocalDate();
    std::optional<host::Watchdog> watchdog;
    if (settings.host_timeout)
      watchdog.emplace(
          *settings.host_timeout,
          [&services, &context](const std::string& call, std::chrono::milliseconds limit) {
            std::string saved = context.progress.salvage ? context.progress.salvage() : "";
            services.out.flush();
            services.err << "Error " << context.progress.Describe()
                         << ": the spreadsheet host has not answered " << call << " within "
                         << SecondsText(limit.count() / 1000.0) << " seconds; the program ends"
                         << saved << std::endl;
          });
    std::unique_ptr<host::Application> attached, audit_office;
    std::unique_ptr<AuditingApplication> audited;
    auto attach = [&] {
      attached = services.Attach();
      if (settings.audit && settings.model) {
        audit_office = services.AttachAuditOffice();
        audited = std::make_unique<AuditingApplication>(*attached, *audit_office, *settings.model,
                                                        *settings.audit, services.err);
      }
    };
    if (watchdog)
      watchdog->Watch({"Attach"}, attach);
    else
      attach();
    std::optional<host::WatchdogApplication> watched;
    host::Application& computing = audited ? *audited : *attached;
    if (watchdog) watched.emplace(computing, *watchdog);
    // Every call timed and every Inputs cell read kept, for the record of the run.
    host::RecordingApplication application(
        watched ? static_cast<host::Application&>(*watched) : computing, "Inputs");
    RunRecord record;
    record.started = std::chrono::system_clock::now();
    record.program = "corvatel " + VersionText();
    try {
      record.host = application.Describe();
    } catch (const host::HostError&) {
      record.host = "unknown (the host did not say)";
    }
    if (const char* why = std::getenv(kEngineChoiceVariable)) record.engine_choice = why;
    context.recalc = settings.recalc;
    context.engine = settings.engine;
    context.report = services.progress;
    context.program = record.program;
    context.host_name = record.host;
    context.recorder = &application;
    context.audit = audited.get();
    StartUp(context, application, settings.data_folder);
    if (settings.batch.shard && context.BatchMode != "Y")
      throw InputError(CellLabel(*context.wksLookups, "Q2", "run mode") +
                       " holds \"N\", a single case; a part of a batch (--shard) needs \"Y\"");
    if (settings.check_parts) {
      if (context.BatchMode != "Y")
        throw InputError(CellLabel(*context.wksLookups, "Q2", "run mode") +
                         " holds \"N\", a single case; only a batch (\"Y\") is checked so");
      PreviewBatch(context, services.out, *settings.check_parts);
      return 0;
    }
    // What the summary after the timing line says, once the run has written its files.
    std::function<std::string(double)> summary;
    try {
      if (context.BatchMode == "Y") {
        std::shared_ptr<void> held = services.HoldBatch(context.data_folder);
        BatchSummary batch = RunBatch(context, services.out, settings.batch);
        if (!settings.batch.shard)
          summary = [batch](double seconds) mutable {
            batch.wall_seconds = seconds;
            return SummaryText(batch);
          };
      } else {
        CaseSummary single = RunSingleCase(context, services.out);
        context.progress.step = "writing the run record";
        record.ended = std::chrono::system_clock::now();
        record.files = SingleCaseFiles(context);
        record.cells = application.cells();
        record.host_seconds = application.host_seconds();
        record.program_seconds = std::max(0.0, services.Seconds() - start - record.host_seconds);
        record.outcome = "evaluated";
        record.audit = context.audit_result;
        single.files.push_back(SingleCaseRecordPath(context));
        single.wall_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - context.started)
                .count();
        record.summary = CaseSummaryJson(single);
        WriteSingleCaseRecord(context, RecordJson(record, context.data_folder), services.out);
        summary = [single](double seconds) mutable {
          single.wall_seconds = seconds;
          return CaseSummaryText(single);
        };
      }
    } catch (...) {
      // The model stays open in the user's spreadsheet application: it must not be left in
      // manual calculation. A host that has gone away fails this call at once.
      try {
        RestoreCalculation(context);
      } catch (...) {
      }
      throw;
    }
    if (services.progress) services.progress->Finish();
    if (!settings.worker) {
      double seconds = services.Seconds() - start;
      services.out << ProcessingTimeLine(seconds) << std::endl;
      if (settings.summary && summary) services.err << summary(seconds) << std::flush;
      services.Pause(std::chrono::seconds(3));
    }
    // A worker's audits are counted by its launcher, from the batch's record.
    if (audited && !settings.worker) {
      size_t runs = audited->audited(), differ = audited->differences();
      services.err << "Audit: " << runs << (runs == 1 ? " run" : " runs")
                   << " computed in the office too: "
                   << (differ == 0 ? std::string("the office agrees with the program's own engine")
                                   : std::to_string(differ) +
                                         " differ; the lines above and the run record say where")
                   << std::endl;
      if (differ > 0) return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    if (services.progress) services.progress->Finish();
    services.out.flush();
    services.err << "Error " << context.progress.Describe() << ": " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace corvatel
