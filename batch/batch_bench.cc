// Prints, for a batch of 20-year PV runs of a data folder on LibreOffice, the time the batch
// took, the part spent inside host calls, and the program's own time per run; the goal is
// under 30 ms a run, so that a batch of 1,999 runs is bound by the spreadsheet alone. The batch
// runs three times side by side: automatic calculation on and a hard recalculation at every
// refresh (the way before calculation was held), calculation held with hard recalculations
// (CORVATEL_RECALC=full), and calculation held recalculating only what changed (the default).
// Then corvatel-run evaluates the batch with 1 and with 2 workers, and the bench prints runs
// per hour and the projected time of 1,999 twenty-year runs.
//
// Then the same for a mixed batch, which costs more a run than PV alone: the example table's
// runs in turn (every technology, storage in both modes, four cases), each 20 years, with the
// rates of each case changing from year to year (its runs' rates in turn, pre and post a year
// apart). It is evaluated in-process (the default method), then by corvatel-run with 1 and 2
// workers, and projected to 1,999 runs.
//
//   batch_bench [DATA_FOLDER [RUNS]]   (default: example 4)
//
// Each batch is also computed by the program's own formula engine (--engine native): in-process,
// where the engine's time shows as the host's, and by corvatel-run --engine native with 1 and 2
// workers, projected to 1,999 runs; with the peak resident memory of the in-process run.
// BATCH_BENCH_NATIVE_ONLY=1 measures the engine alone; BATCH_BENCH_TECH="Solar PV + Storage"
// (or another technology of the table) makes the batch of copies one of that technology's runs
// instead of PV's. Beside the engine's time a run it prints
// the hand-written floor of a run's arithmetic (batch/run_floor.h), measured in the same process
// just before the batch, and how many times the floor a run in-process takes: for PV the floor without the
// battery, for the mix the floors of its runs with and without the battery, weighted by their
// share of the batch.
//
// The data folder is copied to a temporary folder first. In the copy the model is set to batch
// mode and its batch table to RUNS copies of the table's first "Solar PV" run, its life set
// to 20 years. Start-up is timed apart from the batch. Each run is timed from its PreLoad line
// to the next run's, so the first run carries the batch's set-up (the plan, the case's load,
// the first reads of the avoided-cost, weather and module files, memory touched for the first
// time) and the later runs show what every further run of a case costs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <vector>

#include "engine/native_host.h"
#include "run/data_folder.h"
#include "run/run_setup.h"
#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/office_process.h"
#include "host/timing_host.h"
#include "host/libreoffice/uno_host.h"
#include "batch/batch_run.h"
#include "batch/run_floor.h"
#include "run/recalculation.h"

namespace {

using corvatel::host::Block;

// The technology of the batch of one run's copies: "Solar PV" unless BATCH_BENCH_TECH names
// another (such as "Solar PV + Storage").
std::string BatchTech() {
  const char* tech = std::getenv("BATCH_BENCH_TECH");
  return tech != nullptr && *tech != '\0' ? tech : "Solar PV";
}

// The batch table of `runs` copies of the first BatchTech() row of `table`, life 20 years.
Block PvBatch(const Block& table, int runs) {
  auto column = [&](const std::string& header) {
    for (size_t c = 0; c < table[0].size(); ++c)
      if (table[0][c] == corvatel::cells::Value(header)) return c;
    throw std::runtime_error("the batch table has no column \"" + header + "\"");
  };
  size_t tech = column("Technology Type"), life = column("NEM Generator Useful Life (Yrs)");
  size_t run_id = column("RunID");
  for (size_t r = 1; r < table.size(); ++r) {
    if (table[r][tech] != corvatel::cells::Value(BatchTech())) continue;
    Block batch = {table[0]};
    for (int k = 1; k <= runs; ++k) {
      batch.push_back(table[r]);
      batch.back()[run_id] = k;
      batch.back()[life] = 20;
    }
    return batch;
  }
  throw std::runtime_error("the batch table has no \"" + BatchTech() + "\" run");
}

// Passes the console through and notes the clock and the host time at every PreLoad line.
class RunMarks : public std::streambuf {
 public:
  RunMarks(std::function<double()> clock, const corvatel::host::TimingApplication& timing)
      : clock_(std::move(clock)), timing_(timing) {}

  struct Mark {
    double seconds, host_seconds;
  };
  const std::vector<Mark>& marks() const { return marks_; }
  const std::string& text() const { return text_; }

 protected:
  int overflow(int c) override {
    if (c == EOF) return 0;
    text_ += static_cast<char>(c);
    line_ += static_cast<char>(c);
    if (c == '\n') {
      if (line_.find(". PreLoad:") != std::string::npos)
        marks_.push_back({clock_(), timing_.host_seconds()});
      line_.clear();
    }
    return c;
  }

 private:
  std::function<double()> clock_;
  const corvatel::host::TimingApplication& timing_;
  std::string text_, line_;
  std::vector<Mark> marks_;
};

double last_total_per_run = 0;  // the batch's seconds a run, office and program, last measured
double battery_share = 0;       // of the runs of the batch last prepared

struct Method {
  const char* name;
  bool hold;
  corvatel::Recalc recalc;
  bool native = false;  // the program's own engine instead of an office
};

// The process's peak resident memory, in MB.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kb;
    if (key == "VmHWM:" && status >> kb) return kb / 1024;
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// One batch on `folder` (prepared by Prepare) in an office of its own; returns the office
// seconds per run.
double RunBatchOnce(const std::filesystem::path& folder, int runs, const Method& method) {
  namespace fs = std::filesystem;
  using namespace corvatel;
  std::string pipe = "corvatel_batch_bench_" + std::to_string(getpid());
  std::optional<host::OfficeProcess> office;
  double per_run = 0;
  std::unique_ptr<host::Application> inner;
  double open_start = std::chrono::duration<double>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();
  if (method.native) {
    inner = engine::OpenNativeApplication(folder / kModelWorkbookName);
  } else {
    office.emplace(host::OfficeProcess::Start(pipe));
    {
      auto setup = host::LibreOfficeHost::Attach(pipe);
      setup->OpenHidden(folder / kModelWorkbookName);
    }
    inner = host::LibreOfficeHost::Attach(pipe);
  }
  host::TimingApplication timing(*inner);
  auto clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  RunMarks marks(clock, timing);
  std::ostream out(&marks);
  RunContext context;
  context.TimeOut = LocalDateStamp();
  context.recalc = method.recalc;
  context.hold_calculation = method.hold;
  if (method.native) {
    context.engine = Engine::kNative;
    std::printf("\n%s\nthe model opened and its formulas parsed in %.2f s\n", method.name,
                clock() - open_start);
  }
  double start = clock();
  StartUp(context, timing);
  double start_up = clock() - start, start_up_host = timing.host_seconds();
  double batch_start = clock();
  RunBatch(context, out);
  double total = clock() - batch_start;
  double host_seconds = timing.host_seconds() - start_up_host;
  per_run = host_seconds / runs;
  last_total_per_run = total / runs;
  if (!method.native) std::printf("\n%s\n", method.name);
  std::printf("start-up: %.2f s, of which %.2f s inside host calls\n", start_up, start_up_host);
  std::printf(
      "batch of %d 20-year runs: %.2f s in all, %.2f s inside host calls (%.2f s a run), "
      "%.1f ms a run the program's own on average\n",
      runs, total, host_seconds, per_run, 1000 * (total - host_seconds) / runs);
  std::vector<RunMarks::Mark> bounds = marks.marks();
  bounds.front() = {batch_start, start_up_host};
  bounds.push_back({batch_start + total, start_up_host + host_seconds});
  double later = 0;
  for (size_t k = 0; k + 1 < bounds.size(); ++k) {
    double own = (bounds[k + 1].seconds - bounds[k].seconds) -
                 (bounds[k + 1].host_seconds - bounds[k].host_seconds);
    if (k > 0 && k + 2 < bounds.size()) later += own;
  }
  if (runs > 2)
    std::printf("a further run of a case: %.1f ms the program's own (goal < 30 ms)\n",
                1000 * later / (runs - 2));
  for (const auto& [call, tally] : timing.by_call())
    if (tally.seconds > 0.05 * host_seconds)
      std::printf("  %-28s %6.2f s in %5d calls (%.1f ms a call)\n", call.c_str(), tally.seconds,
                  tally.calls, 1000 * tally.seconds / tally.calls);
  if (method.native)
    std::printf("peak resident memory of the process: %.0f MB\n", PeakResidentMb());
  inner.reset();
  if (office) office->Stop();
  fs::remove_all(folder / kBatchOutputFolder);
  return per_run;
}

// The mixed batch of `runs` runs from `table`: its runs in turn, RunID 1 to `runs`, life 20
// years, and each year's pre and post rate taken in turn from the rates the runs of the same
// load shape use, post one step ahead of pre.
Block MixedBatch(const Block& table, int runs) {
  auto column = [&](const std::string& header) {
    for (size_t c = 0; c < table[0].size(); ++c)
      if (table[0][c] == corvatel::cells::Value(header)) return c;
    throw std::runtime_error("the batch table has no column \"" + header + "\"");
  };
  size_t run_id = column("RunID"), life = column("NEM Generator Useful Life (Yrs)");
  size_t load = column("Load Shape ID"), pre1 = column("preRate_1"), post1 = column("postRate_1");
  std::vector<size_t> rows;
  std::map<std::string, std::vector<corvatel::cells::Value>> rates;  // load shape -> its runs' rates
  for (size_t r = 1; r < table.size(); ++r) {
    if (table[r][run_id].is_empty()) continue;
    rows.push_back(r);
    auto& known = rates[table[r][load].is_text() ? table[r][load].text() : ""];
    for (size_t c : {pre1, post1})
      if (std::find(known.begin(), known.end(), table[r][c]) == known.end())
        known.push_back(table[r][c]);
  }
  if (rows.empty()) throw std::runtime_error("the batch table has no run");
  Block batch = {table[0]};
  for (int k = 1; k <= runs; ++k) {
    std::vector<corvatel::cells::Value> row = table[rows[(k - 1) % rows.size()]];
    row[run_id] = k;
    row[life] = 20;
    const auto& own = rates[row[load].is_text() ? row[load].text() : ""];
    for (size_t year = 0; year < 31; ++year) {
      row[pre1 + year] = own[year % own.size()];
      row[post1 + year] = own[(year + 1) % own.size()];
    }
    batch.push_back(std::move(row));
  }
  return batch;
}

// The model of `folder` set to batch mode with `runs` copies of its first PV run, or with the
// mixed batch.
void Prepare(const std::filesystem::path& folder, int runs, bool mixed = false) {
  using namespace corvatel;
  std::string pipe = "corvatel_batch_bench_prepare_" + std::to_string(getpid());
  auto office = host::OfficeProcess::Start(pipe);
  {
    auto setup = host::LibreOfficeHost::Attach(pipe);
    host::Workbook& model = setup->OpenHidden(folder / kModelWorkbookName);
    model.GetSheet("Lookups").Fill("Q2", "Y");
    host::Sheet& batch = model.GetSheet("batchInputs");
    Block table = mixed ? MixedBatch(batch.Read("A1:DF2000"), runs)
                        : PvBatch(batch.Read("A1:DF2000"), runs);
    size_t tech = std::find(table[0].begin(), table[0].end(), cells::Value("Technology Type")) -
                  table[0].begin();
    int with_battery = 0;
    for (size_t r = 1; r < table.size(); ++r)
      with_battery += tech < table[r].size() && table[r][tech] == cells::Value("Solar PV + Storage");
    battery_share = static_cast<double>(with_battery) / runs;
    batch.Fill("A2:DF2000", corvatel::cells::Value());
    batch.Write(cells::RangeAddress::FromCorners(1, 1, runs + 1, 110), table);
    model.SaveAs((folder / kModelWorkbookName).string());
  }
  office.Stop();
}

// Seconds corvatel-run takes for the batch with `workers` offices (or workers of the program's
// own engine).
double Launch(const std::filesystem::path& folder, int workers, bool native = false) {
  namespace fs = std::filesystem;
  fs::path launcher = CORVATEL_RUN;  // the build's, wherever the bench lies
  fs::path log = folder.parent_path() / (folder.filename().string() + ".log");
  std::string command = launcher.string() + " --workers " + std::to_string(workers) +
                        (native ? " --engine native" : "") + " '" +
                        (folder / corvatel::kModelWorkbookName).string() + "' >'" + log.string() +
                        "' 2>&1";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    throw std::runtime_error("corvatel-run --workers " + std::to_string(workers) + " failed:\n" +
                             text);
  }
  fs::remove(log);
  fs::remove_all(folder / corvatel::kBatchOutputFolder);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  namespace fs = std::filesystem;
  fs::path source = argc > 1 ? argv[1] : "example";
  int runs = argc > 2 ? std::atoi(argv[2]) : 4;
  if (runs < 1 || runs > 1999) {
    std::cerr << "usage: batch_bench [DATA_FOLDER [RUNS 1..1999]]\n";
    return 2;
  }
  fs::path folder =
      fs::temp_directory_path() / ("corvatel-batch-bench-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::copy(source, folder, fs::copy_options::recursive);
  for (const char* output : corvatel::kOutputFolders) fs::remove_all(folder / output);
  int status = 1;
  try {
    // The program's own engine: a 20-year PV run and the mixed batch, in-process and by
    // corvatel-run, projected to 1,999 runs. Returns the seconds a run in-process.
    const std::string single_label = "20-year " +
                                     (BatchTech() == "Solar PV" ? "PV" : BatchTech()) +
                                     " runs on the program's own engine";
    auto native = [&](const char* what) {
      const Method method = {what, true, corvatel::Recalc::kChanged, true};
      // The floor is measured beside each batch, so that both meet the same machine.
      const double floor_pv = corvatel::RunFloorSecondsARun(false);
      const double floor_battery = corvatel::RunFloorSecondsARun(true);
      double engine_per_run = RunBatchOnce(folder, runs, method);
      double own = last_total_per_run;
      std::printf("the hand-written floor of a 20-year run's arithmetic: %.2f ms, %.2f ms with "
                  "the battery\n",
                  1000 * floor_pv, 1000 * floor_battery);
      double floor = battery_share * floor_battery + (1 - battery_share) * floor_pv;
      std::printf("a run in-process: %.1f ms, %.0fx the hand-written floor of its arithmetic "
                  "(%.2f ms; %.0f %% of the runs with the battery)\n",
                  1000 * own, own / floor, 1000 * floor, 100 * battery_share);
      double one = Launch(folder, 1, true), two = Launch(folder, 2, true);
      double fixed = std::max(0.0, one - runs * own);
      double per_one = (one - fixed) / runs, per_two = (two - fixed) / runs;
      std::printf("corvatel-run --engine native, %d runs: 1 worker %.1f s, 2 workers %.1f s, "
                  "%.2fx; fixed cost about %.1f s\n",
                  runs, one, two, one / two, fixed);
      std::printf("projected time of 1,999 twenty-year runs: %.1f min with 1 worker, %.1f min "
                  "with 2 (goal at most 3 min with 2)\n",
                  (fixed + 1999 * per_one) / 60, (fixed + 1999 * per_two) / 60);
      return engine_per_run;
    };
    // The mix is drawn from the model's own batch table, which the PV batch replaces.
    auto FreshModel = [&] {
      fs::copy_file(source / corvatel::kModelWorkbookName, folder / corvatel::kModelWorkbookName,
                    fs::copy_options::overwrite_existing);
    };
    Prepare(folder, runs);
    if (std::getenv("BATCH_BENCH_NATIVE_ONLY") != nullptr) {
      native(single_label.c_str());
      FreshModel();
      Prepare(folder, runs, true);
      native("the mixed batch on the program's own engine");
      fs::remove_all(folder);
      return 0;
    }
    const Method methods[] = {
        {"automatic calculation on, hard recalculation at every refresh (before)", false,
         corvatel::Recalc::kFull},
        {"calculation held, hard recalculation at every refresh (CORVATEL_RECALC=full)", true,
         corvatel::Recalc::kFull},
        {"calculation held, only what changed at every refresh (default)", true,
         corvatel::Recalc::kChanged},
    };
    double office[3];
    bool office_only = std::getenv("BATCH_BENCH_OFFICE_ONLY") != nullptr;
    for (int m = 0; m < 3; ++m) office[m] = RunBatchOnce(folder, runs, methods[m]);
    double office_and_own = last_total_per_run;  // the default method's
    if (office_only) {
      std::printf("\noffice time a 20-year PV run: %.2f s before, %.2f s full, %.2f s changed\n",
                  office[0], office[1], office[2]);
      fs::remove_all(folder);
      return 0;
    }
    std::printf("\noffice time a 20-year PV run: %.2f s before, %.2f s full, %.2f s changed "
                "(%.0f %% of before; goal at most 33 %%)\n",
                office[0], office[1], office[2], 100 * office[2] / office[0]);

    double one = Launch(folder, 1), two = Launch(folder, 2);
    // The launcher's fixed cost (offices started and ended, fingerprint, merge) is what one
    // worker takes beyond its office and program time; a long batch pays it once.
    double fixed = std::max(0.0, one - runs * office_and_own);
    double per_run_one = (one - fixed) / runs, per_run_two = (two - fixed) / runs;
    std::printf("\ncorvatel-run, %d runs: 1 worker %.1f s, 2 workers %.1f s, %.2fx; "
                "fixed cost about %.1f s\n",
                runs, one, two, one / two, fixed);
    std::printf("runs an hour beyond the fixed cost: %.0f with 1 worker, %.0f with 2, %.2fx "
                "(goal at least 1.6x)\n",
                3600 / per_run_one, 3600 / per_run_two, per_run_one / per_run_two);
    std::printf("projected time of 1,999 twenty-year runs: %.2f h with 1 worker, %.2f h with 2 "
                "(goal under 1 h)\n",
                (fixed + 1999 * per_run_one) / 3600, (fixed + 1999 * per_run_two) / 3600);

    double engine_per_run = native(single_label.c_str());
    std::printf("the engine's time a 20-year PV run: %.3f s, %.0fx less than the office's "
                "changed-cells recalculation (goal at least 20x)\n",
                engine_per_run, office[2] / engine_per_run);

    // The mixed batch.
    FreshModel();
    Prepare(folder, runs, true);
    const Method mixed = {"mixed batch: calculation held, only what changed (default)", true,
                          corvatel::Recalc::kChanged};
    RunBatchOnce(folder, runs, mixed);
    double mixed_own = last_total_per_run;
    double mixed_one = Launch(folder, 1), mixed_two = Launch(folder, 2);
    double mixed_fixed = std::max(0.0, mixed_one - runs * mixed_own);
    double mixed_per_one = (mixed_one - mixed_fixed) / runs;
    double mixed_per_two = (mixed_two - mixed_fixed) / runs;
    std::printf("\nmixed batch, corvatel-run, %d runs: 1 worker %.1f s, 2 workers %.1f s, "
                "%.2fx; %.2f s a run with 1 worker, %.0f %% more than a PV run\n",
                runs, mixed_one, mixed_two, mixed_one / mixed_two, mixed_per_one,
                100 * (mixed_per_one / per_run_one - 1));
    std::printf("projected time of 1,999 twenty-year runs of the mix: %.2f h with 1 worker, "
                "%.2f h with 2 (goal under 1 h)\n",
                (mixed_fixed + 1999 * mixed_per_one) / 3600,
                (mixed_fixed + 1999 * mixed_per_two) / 3600);
    native("the mixed batch on the program's own engine");
    status = 0;
  } catch (const std::exception& e) {
    std::cerr << "batch_bench: " << e.what() << "\n";
  }
  fs::remove_all(folder);
  return status;
}
