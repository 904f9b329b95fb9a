#include "io/earlier_outputs.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "io/replace_file.h"

namespace corvatel {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool Taken(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error) || error;
}

// The local time the file was last written.
std::tm LastWritten(const fs::path& path) {
  std::error_code error;
  fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return LocalTime(std::chrono::system_clock::now());
  return LocalTime(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      fs::file_time_type::clock::to_sys(written)));
}

}  // namespace

fs::path TimedName(const fs::path& path, const std::tm& when, int number) {
  char time[16];
  std::snprintf(time, sizeof time, "_%02d%02d%02d", when.tm_hour, when.tm_min, when.tm_sec);
  fs::path name = path.stem();
  name += time;
  if (number > 1) name += "_" + std::to_string(number);
  name += path.extension();
  return path.parent_path() / name;
}

std::tm LocalTime(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  return local;
}

int FreeNumber(const std::vector<fs::path>& paths, const std::tm& when) {
  for (int number = 1;; ++number) {
    bool free = true;
    for (const fs::path& path : paths) free = free && !Taken(TimedName(path, when, number));
    if (free) return number;
  }
}

EarlierOutputs::EarlierOutputs(const std::vector<fs::path>& outputs) {
  std::vector<fs::path> earlier;
  for (const fs::path& output : outputs)
    if (IsFile(output)) earlier.push_back(output);
  if (earlier.empty()) return;
  std::tm when = LastWritten(earlier.front());
  int number = FreeNumber(earlier, when);
  for (const fs::path& output : earlier) kept_[output] = TimedName(output, when, number);
}

fs::path EarlierOutputs::KeptName(const fs::path& output) const {
  auto it = kept_.find(output);
  return it == kept_.end() ? fs::path() : it->second;
}

std::string EarlierOutputs::Line(const fs::path& output) const {
  fs::path kept = KeptName(output);
  if (kept.empty() || !IsFile(kept)) return "";
  return "The earlier " + output.string() + " is kept as " + kept.filename().string();
}

void WriteKeepingEarlier(const fs::path& output, const fs::path& kept,
                         const std::function<void()>& write) {
  bool moved = false;
  if (!kept.empty() && IsFile(output)) {
    std::string reason = Taken(kept) ? "a file of that name is there" : RenameFile(output, kept);
    if (!reason.empty())
      throw std::runtime_error("cannot keep the earlier " + output.string() + " as " +
                               kept.filename().string() + ": " + reason);
    moved = true;
  }
  try {
    write();
  } catch (...) {
    if (moved) RenameFile(kept, output);
    throw;
  }
}

}  // namespace corvatel
