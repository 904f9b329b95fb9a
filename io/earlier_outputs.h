// Outputs named after the day of their run, which an earlier run of the same day may have
// written already. The earlier file is kept, never replaced: it takes its name with the time of
// day it was last written added before the extension, and the new file takes the name:
//   Batch_output_20270104.xlsx, last written at 09:30:15  ->  Batch_output_20270104_093015.xlsx
// Where that name is taken too, "_2", "_3", ... follow the time. A new file that cannot take its
// name (on Windows: the earlier one still open in Excel) goes by the same rule under the time
// it is written. Files written together (a batch's workbook, record and charts; a single
// case's reports, charts, record and model copy) are kept under one time, that of the first of
// them that exists, and one number that is free for all of them.
//
// The earlier file is moved only once the new one is complete (FileReplacement::KeepEarlierAs),
// or, for a file another program writes (the office's Save As), moved first and moved back
// where the writing fails (WriteKeepingEarlier).
#ifndef CORVATEL_IO_EARLIER_OUTPUTS_H_
#define CORVATEL_IO_EARLIER_OUTPUTS_H_

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvatel {

// `path` with the time of day of `when` and, from 2 on, `number` added before its extension:
// ("out/Batch_output_20270104.xlsx", 09:30:15, 2) -> "out/Batch_output_20270104_093015_2.xlsx".
std::filesystem::path TimedName(const std::filesystem::path& path, const std::tm& when,
                                int number = 1);

// The local time of `when`.
std::tm LocalTime(std::chrono::system_clock::time_point when);

// The first number from 1 at which the timed names of all of `paths` at `when` are free.
int FreeNumber(const std::vector<std::filesystem::path>& paths, const std::tm& when);

// The earlier files of outputs written together, and the names they are kept under.
class EarlierOutputs {
 public:
  EarlierOutputs() = default;  // no earlier file
  // Looks for the earlier files of `outputs` now, before any of them is written.
  explicit EarlierOutputs(const std::vector<std::filesystem::path>& outputs);

  // The name the earlier file of `output` is kept under; empty where there was none.
  std::filesystem::path KeptName(const std::filesystem::path& output) const;

  // Once `output` is written: "The earlier <output> is kept as <kept name>", or "" where no
  // earlier file was kept.
  std::string Line(const std::filesystem::path& output) const;

 private:
  std::map<std::filesystem::path, std::filesystem::path> kept_;
};

// Writes `output` with `write`, which writes the file at that name itself: the earlier file is
// moved to `kept` first (nothing where `kept` is empty or no file is there), and moved back
// where `write` throws, the exception then passed on. Throws std::runtime_error "cannot keep
// the earlier <output> as <kept name>: <reason>" where it cannot be moved, before writing.
void WriteKeepingEarlier(const std::filesystem::path& output, const std::filesystem::path& kept,
                         const std::function<void()>& write);

}  // namespace corvatel

#endif  // CORVATEL_IO_EARLIER_OUTPUTS_H_
