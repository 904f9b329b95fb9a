#include "loads/load_frame.h"

#include <algorithm>
#include <stdexcept>

namespace corvatel {
namespace {

cells::Value Value(const std::optional<double>& value) {
  return value ? cells::Value(*value) : cells::Value();
}

// "07/01/2020 13:00", the record's own standard-time stamp.
std::string FixedStampText(const PacificTime& time) {
  auto fixed = date::local_seconds{time.instant.time_since_epoch() - std::chrono::hours{8}};
  return date::format("%m/%d/%Y %H:%M", fixed);
}

}  // namespace

LoadFrame JoinLoadShape(const Calendar& calendar, const LoadShapes& shapes,
                        const std::string& load_id, const std::string& file) {
  size_t n = calendar.size();
  std::vector<int> record_of(n, -1);
  for (size_t r = 0; r < shapes.size(); ++r) {
    if (shapes.LoadID[r] != load_id || !shapes.Datetime[r]) continue;
    auto hour = std::lower_bound(calendar.Datetime.begin(), calendar.Datetime.end(),
                                 *shapes.Datetime[r]);
    if (hour == calendar.Datetime.end() || *hour != *shapes.Datetime[r]) continue;
    int& slot = record_of[static_cast<size_t>(hour - calendar.Datetime.begin())];
    if (slot >= 0)
      throw std::runtime_error(file + ": the Load ID \"" + load_id + "\" has two records for " +
                               FixedStampText(*shapes.Datetime[r]) +
                               " standard time (sheet rows " +
                               std::to_string(shapes.sheet_row[slot]) + " and " +
                               std::to_string(shapes.sheet_row[r]) +
                               "); each hour of a load shape may appear once");
    slot = static_cast<int>(r);
  }

  LoadFrame frame;
  frame.Date = calendar.Date;
  frame.Hour_num = calendar.Hour_num;
  frame.Month = calendar.Month;
  frame.Day = calendar.Day;
  frame.Datetime = calendar.Datetime;
  frame.LoadID.resize(n);
  frame.Consumption_kW.resize(n);
  frame.Consumption_kWh.resize(n);
  for (size_t k = 0; k < n; ++k) {
    if (record_of[k] < 0) continue;
    size_t r = static_cast<size_t>(record_of[k]);
    frame.LoadID[k] = shapes.LoadID[r];
    frame.Consumption_kW[k] = shapes.Consumption_kW[r];
    frame.Consumption_kWh[k] = shapes.Consumption_kWh[r];
  }
  return frame;
}

host::Block OutPreData(const LoadFrame& frame) {
  host::Block block;
  block.reserve(frame.size() + 1);
  block.emplace_back(std::begin(kProfileHeaders), std::end(kProfileHeaders));
  for (size_t k = 0; k < frame.size(); ++k) {
    block.push_back({frame.LoadID[k].empty() ? cells::Value() : cells::Value(frame.LoadID[k]),
                     frame.Date[k], frame.Hour_num[k], frame.Month[k], frame.Day[k],
                     Value(frame.Consumption_kW[k]), Value(frame.Consumption_kWh[k]), 0, 0});
  }
  return block;
}

}  // namespace corvatel
