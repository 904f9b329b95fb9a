// The interval load shapes of the load-shape workbook "_InputLoadShapes.xlsx", sheet
// "IntervalData": every record's Load ID, instant and consumption, and the load year.
// A record's date and start time are standard Pacific time (the fixed UTC-8 clock); its
// instant is made by the system's one time basis, so it meets the calendar hour of the same
// standard-time stamp.
#ifndef CORVATEL_LOADS_LOAD_SHAPES_H_
#define CORVATEL_LOADS_LOAD_SHAPES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "timebase/time_basis.h"

namespace corvatel {

inline constexpr char kLoadShapeFile[] = "_InputLoadShapes.xlsx";
inline constexpr char kLoadShapeSheet[] = "IntervalData";

// The load-shape table `InputData`, one entry per kept record, in sheet order.
struct LoadShapes {
  std::vector<std::string> LoadID;
  // Empty for a record without a date, or whose start time is not a whole second.
  std::vector<std::optional<PacificTime>> Datetime;
  std::vector<std::optional<double>> Consumption_kW;
  std::vector<std::optional<double>> Consumption_kWh;
  std::vector<int> sheet_row;  // the record's row in the sheet, for messages

  size_t size() const { return LoadID.size(); }
};

struct LoadShapeFile {
  std::filesystem::path file;
  LoadShapes InputData;
  int year = 0;  // the largest local (US/Pacific) year among the kept records' stamps
};

// Reads the workbook and keeps the records of `load_id` ("All" keeps every record). Throws
// (FileFormatError or std::runtime_error) naming the file, sheet, row, column and value at
// fault, a date outside the years 1 to 9999 (those the calendar is built for) included; and
// when no kept record has a date, since there is then no load year.
LoadShapeFile ReadLoadShapes(const std::filesystem::path& file, const std::string& load_id);

// The text a start-time cell stands for, by the start-time rule: a time value becomes
// hh:mm:ss; a text whose first three characters hold no ":" (also an empty cell, a number or
// a full date and time) becomes "00:00:00"; any other text is used as it reads.
// Exposed for tests.
struct XlsxCell;
std::string StartTimeText(const XlsxCell& cell);

}  // namespace corvatel

#endif  // CORVATEL_LOADS_LOAD_SHAPES_H_
