// How far a run has come, on standard error; standard output keeps exactly the program's own
// lines. Three ways to show it:
// - kLive (standard error is a terminal): one status line, rewritten in place;
// - kLines (a log file): one line per finished run of a batch, or per year of a single case's
//   pass, so that a log shows progress;
// - kMachine (a worker of corvatel-run): "corvatel-progress ..." lines the launcher reads and
//   adds up into one status for the whole batch.
// A batch's status: runs done of total, failed runs (not evaluated or failed), the current case
// and run, the time elapsed and the time left estimated from the pace of the runs finished
// since the first one ended (so that runs done side by side in parts count as such, and the
// start-up counts for nothing), each weighted by its recalculations (2 x life + 1), so that
// long lives count for more; no estimate before a second run has ended.
//   Batch: 5 of 14 runs done, 1 failed; case RES_01, batchInputs row 7 (RunID 6); 0:01:05 elapsed, about 0:02:10 left
// A single case's: its pass and year.
//   Single case "RES_01 Fuel Cell": Post pass, year 3 of 20; 0:00:05 elapsed, about 0:00:07 left
// CORVATEL_PROGRESS=off shows none of it.
#ifndef CORVATEL_RUN_PROGRESS_REPORT_H_
#define CORVATEL_RUN_PROGRESS_REPORT_H_

#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvatel {

enum class ProgressStyle { kLive, kLines, kMachine };

// Whether progress is shown, from the value of CORVATEL_PROGRESS (null, empty or "on": yes;
// "off": no). Throws std::invalid_argument naming the variable and its value otherwise.
bool ProgressSetting(const char* value);

class ProgressReport {
 public:
  ProgressReport(std::ostream& to, ProgressStyle style, std::function<double()> seconds);
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;
  ~ProgressReport();

  // A batch (or a part of one) with `runs` runs to evaluate, costing `cost` recalculations;
  // parts add up.
  void AddBatch(size_t runs, double cost);
  // The launcher of a batch in `parts` parts: nothing is shown until every part has said its
  // size, so that the total shown is the whole batch's from the first line.
  void ExpectParts(size_t parts);
  void RunStarts(const std::string& unit, const std::string& run);
  // `cost`: the run's recalculations; failed: not evaluated, or failed.
  void RunEnds(double cost, bool failed);

  // A single case's step: `what` ("Post pass, year 3 of 20") is step `done` + 1 of `total`.
  void Step(const std::string& unit, const std::string& what, size_t done, size_t total);

  // A "corvatel-progress ..." line of a worker (without its end of line): true when it was
  // one, and was taken into the status.
  bool TakeWorkerLine(const std::string& line);

  // Takes the live line off the terminal, before something else is written there.
  void Clear();
  // Shows the live line again.
  void Redraw();
  // Ends the report: the live line is left, followed by an end of line.
  void Finish();

  std::string Status() const;

 private:
  void Show();

  std::ostream& to_;
  ProgressStyle style_;
  std::function<double()> seconds_;
  double start_;
  bool batch_ = false;
  size_t runs_ = 0, done_ = 0, failed_ = 0;
  double cost_ = 0, cost_done_ = 0;
  size_t parts_expected_ = 0, parts_ = 0;
  double first_end_ = 0, cost_at_first_end_ = 0;  // when the first run ended, and its cost
  std::string unit_, run_, step_;
  size_t steps_done_ = 0, steps_ = 0;
  bool shown_ = false;  // the live line is on the terminal
  bool finished_ = false;
};

// A stream buffer in front of standard output's when both outputs are the same terminal: it
// takes the live line away before the program's own line is written and puts it back after.
class ClearingStreambuf : public std::streambuf {
 public:
  ClearingStreambuf(std::streambuf* target, ProgressReport& report)
      : target_(target), report_(report) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* target_;
  ProgressReport& report_;
  bool writing_ = false;
};

}  // namespace corvatel

#endif  // CORVATEL_RUN_PROGRESS_REPORT_H_
