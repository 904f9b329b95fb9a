#include "run/progress_report.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace corvatel {
namespace {

constexpr char kWorkerPrefix[] = "corvatel-progress ";

std::string Clock(double seconds) {
  long total = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

// The worker lines carry names with spaces: unit and run go last, a tab between them.
std::string Field(std::istringstream& in) {
  std::string field;
  in >> field;
  return field;
}

}  // namespace

bool ProgressSetting(const char* value) {
  std::string text = value ? value : "";
  if (text.empty() || text == "on") return true;
  if (text == "off") return false;
  throw std::invalid_argument("CORVATEL_PROGRESS holds \"" + text +
                              "\"; expected \"off\" (no progress shown) or \"on\"");
}

ProgressReport::ProgressReport(std::ostream& to, ProgressStyle style,
                               std::function<double()> seconds)
    : to_(to), style_(style), seconds_(std::move(seconds)), start_(seconds_()) {}

ProgressReport::~ProgressReport() { Finish(); }

void ProgressReport::AddBatch(size_t runs, double cost) {
  batch_ = true;
  runs_ += runs;
  cost_ += cost;
  ++parts_;
  if (style_ == ProgressStyle::kMachine) {
    to_ << kWorkerPrefix << "batch " << runs << " " << cost << std::endl;
    return;
  }
  // The last part to say its size shows what the others did meanwhile.
  if (style_ == ProgressStyle::kLive || (parts_ == parts_expected_ && done_ > 0)) Show();
}

void ProgressReport::ExpectParts(size_t parts) { parts_expected_ = parts; }

void ProgressReport::RunStarts(const std::string& unit, const std::string& run) {
  unit_ = unit;
  run_ = run;
  if (style_ == ProgressStyle::kMachine) {
    to_ << kWorkerPrefix << "start " << unit << "\t" << run << std::endl;
    return;
  }
  if (style_ == ProgressStyle::kLive) Show();
}

void ProgressReport::RunEnds(double cost, bool failed) {
  ++done_;
  if (failed) ++failed_;
  cost_done_ += cost;
  if (done_ == 1) {
    first_end_ = seconds_();
    cost_at_first_end_ = cost_done_;
  }
  if (style_ == ProgressStyle::kMachine) {
    to_ << kWorkerPrefix << "end " << cost << " " << (failed ? 1 : 0) << std::endl;
    return;
  }
  Show();
}

void ProgressReport::Step(const std::string& unit, const std::string& what, size_t done,
                          size_t total) {
  unit_ = unit;
  step_ = what;
  steps_done_ = done;
  steps_ = total;
  if (style_ != ProgressStyle::kMachine) Show();
}

bool ProgressReport::TakeWorkerLine(const std::string& line) {
  if (line.rfind(kWorkerPrefix, 0) != 0) return false;
  std::istringstream in(line.substr(sizeof kWorkerPrefix - 1));
  std::string kind = Field(in);
  if (kind == "batch") {
    size_t runs = 0;
    double cost = 0;
    in >> runs >> cost;
    AddBatch(runs, cost);
  } else if (kind == "start") {
    std::string rest;
    std::getline(in >> std::ws, rest);
    size_t tab = rest.find('\t');
    RunStarts(rest.substr(0, tab), tab == std::string::npos ? "" : rest.substr(tab + 1));
  } else if (kind == "end") {
    double cost = 0;
    int failed = 0;
    in >> cost >> failed;
    RunEnds(cost, failed != 0);
  }
  return true;
}

std::string ProgressReport::Status() const {
  double elapsed = seconds_() - start_;
  std::string text;
  double share = 0;  // of the work done
  if (batch_) {
    text = "Batch: " + std::to_string(done_) + " of " + std::to_string(runs_) +
           (runs_ == 1 ? " run" : " runs") + " done, " + std::to_string(failed_) + " failed";
    if (!run_.empty() && done_ < runs_) text += "; " + unit_ + ", " + run_;
    // The pace since the first run ended: the work done since, in the time since.
    double since = seconds_() - first_end_;
    double work = cost_ > 0 ? cost_done_ - cost_at_first_end_ : static_cast<double>(done_ - 1);
    double left = cost_ > 0 ? cost_ - cost_done_ : static_cast<double>(runs_ - done_);
    text += "; " + Clock(elapsed) + " elapsed";
    if (done_ >= 2 && done_ < runs_ && since > 0 && work > 0)
      text += ", about " + Clock(left * since / work) + " left";
    return text;
  } else {
    text = unit_.empty() ? "Starting" : unit_;
    if (!step_.empty()) text += ": " + step_;
    if (steps_ > 0) share = static_cast<double>(steps_done_) / steps_;
  }
  text += "; " + Clock(elapsed) + " elapsed";
  if (share > 0 && share < 1) text += ", about " + Clock(elapsed * (1 - share) / share) + " left";
  return text;
}

void ProgressReport::Show() {
  if (finished_ || style_ == ProgressStyle::kMachine) return;
  if (batch_ && parts_ < parts_expected_) return;
  if (style_ == ProgressStyle::kLines) {
    to_ << "Progress: " << Status() << std::endl;
    return;
  }
  to_ << "\r" << Status() << "\033[K" << std::flush;
  shown_ = true;
}

void ProgressReport::Clear() {
  if (style_ != ProgressStyle::kLive || !shown_) return;
  to_ << "\r\033[K" << std::flush;
  shown_ = false;
}

void ProgressReport::Redraw() {
  if (style_ == ProgressStyle::kLive && !finished_) Show();
}

void ProgressReport::Finish() {
  if (finished_) return;
  if (style_ == ProgressStyle::kLive && shown_) to_ << "\n" << std::flush;
  shown_ = false;
  finished_ = true;
}

ClearingStreambuf::int_type ClearingStreambuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (!writing_) {
    report_.Clear();
    writing_ = true;
  }
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize ClearingStreambuf::xsputn(const char* s, std::streamsize n) {
  if (!writing_) {
    report_.Clear();
    writing_ = true;
  }
  return target_->sputn(s, n);
}

int ClearingStreambuf::sync() {
  int result = target_->pubsync();
  if (writing_) {
    writing_ = false;
    report_.Redraw();
  }
  return result;
}

}  // namespace corvatel
