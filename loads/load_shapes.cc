#include "loads/load_shapes.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <stdexcept>

#include "io/xlsx_reader.h"

namespace corvatel {
namespace {

using Kind = XlsxCell::Kind;

const char* const kColumns[] = {"Date", "Start Time", "LoadID", "Consumption_kW",
                                "Consumption_kWh"};
enum Column { kDate, kStartTime, kLoadID, kKW, kKWh };

// The years the calendar is built for (HourlyInstants, timebase/time_basis.h): a record dated
// outside them could make a load year no calendar exists for.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr date::local_days kFirstDay{date::year{kFirstYear} / 1 / 1};
constexpr date::local_days kDayAfterLast{date::year{kLastYear + 1} / 1 / 1};

std::string NumberText(double number) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

// A clock time in text: H:MM, H:MM:SS, with optional fractional seconds and AM/PM.
// Returns false when the text is no such time. `whole_second` is false when a fraction of a
// second is present.
bool ParseClock(std::string_view text, std::chrono::seconds& time, bool& whole_second) {
  auto trim = [](std::string_view& v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  };
  trim(text);
  int meridiem = 0;  // 1 AM, 2 PM
  if (text.size() >= 2) {
    std::string tail(text.substr(text.size() - 2));
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == "AM" || tail == "PM") {
      meridiem = tail == "AM" ? 1 : 2;
      text.remove_suffix(2);
      trim(text);
    }
  }
  int parts[3] = {0, 0, 0};
  int count = 0;
  double fraction = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && count < 3) {
    const char* start = p;
    int value = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - start < 2) value = value * 10 + (*p++ - '0');
    if (p == start) return false;
    parts[count++] = value;
    if (p < end && *p == ':') {
      ++p;
      continue;
    }
    break;
  }
  if (count == 3 && p < end && *p == '.') {
    const char* start = p;
    ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (p - start < 2) return false;
    std::from_chars(start, p, fraction);
  }
  if (p != end || count < 2) return false;
  int hour = parts[0], minute = parts[1], second = parts[2];
  if (meridiem) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (meridiem == 2 ? 12 : 0);
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  time = std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
  whole_second = fraction == 0;
  return true;
}

class Reader {
 public:
  Reader(const std::filesystem::path& file, const std::string& load_id)
      : file_(file), load_id_(load_id) {}

  void Row(int row, const std::vector<XlsxCell>& cells) {
    if (row == 1) return Header(cells);
    if (!have_header_) Header({});
    const XlsxCell& load = At(cells, kLoadID);
    std::string id = IdText(row, load);
    if (load_id_ != "All" && id != load_id_) return;

    std::optional<PacificTime> stamp = Stamp(row, At(cells, kDate), At(cells, kStartTime));
    result_.LoadID.push_back(std::move(id));
    result_.Datetime.push_back(stamp);
    result_.Consumption_kW.push_back(Number(row, kKW, At(cells, kKW)));
    result_.Consumption_kWh.push_back(Number(row, kKWh, At(cells, kKWh)));
    result_.sheet_row.push_back(row);
  }

  LoadShapeFile Finish() {
    if (!have_header_) Header({});
    if (!any_year_)
      throw std::runtime_error(
          load_id_ == "All"
              ? Where() + " holds no record with a date, so there is no load year"
              : Where() + " holds no record with a date for the Load ID \"" + load_id_ +
                    "\", so there is no load year; check Inputs!C5 against the LoadID column");
    return {file_, std::move(result_), year_};
  }

 private:
  std::string Where() const { return file_.string() + ", sheet \"" + kLoadShapeSheet + "\""; }
  std::string Cell(int row, Column column) const {
    return Where() + ", row " + std::to_string(row) + ", column \"" + kColumns[column] + "\"";
  }

  void Header(const std::vector<XlsxCell>& cells) {
    have_header_ = true;
    for (int c = 0; c < 5; ++c) {
      index_[c] = -1;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].kind != Kind::kText || cells[i].text != kColumns[c]) continue;
        if (index_[c] >= 0)
          throw std::runtime_error(Where() + ": the column \"" + kColumns[c] +
                                   "\" appears twice in row 1");
        index_[c] = static_cast<int>(i);
      }
      if (index_[c] < 0)
        throw std::runtime_error(Where() + " has no column \"" + kColumns[c] +
                                 "\" in its header row (row 1); the columns Date, Start Time, "
                                 "LoadID, Consumption_kW and Consumption_kWh are needed");
    }
  }

  const XlsxCell& At(const std::vector<XlsxCell>& cells, Column column) const {
    static const XlsxCell kEmpty;
    size_t i = static_cast<size_t>(index_[column]);
    return i < cells.size() ? cells[i] : kEmpty;
  }

  std::string IdText(int row, const XlsxCell& cell) const {
    switch (cell.kind) {
      case Kind::kEmpty: return "";
      case Kind::kText: return cell.text;
      case Kind::kNumber: return NumberText(cell.number);
      case Kind::kDateTime: break;
    }
    throw std::runtime_error(Cell(row, kLoadID) + " holds " + Describe(cell) +
                             "; expected a Load ID text");
  }

  std::optional<double> Number(int row, Column column, const XlsxCell& cell) const {
    if (cell.kind == Kind::kEmpty) return std::nullopt;
    if (cell.kind == Kind::kNumber) return cell.number;
    throw std::runtime_error(Cell(row, column) + " holds " + Describe(cell) +
                             "; expected a number or an empty cell");
  }

  std::optional<PacificTime> Stamp(int row, const XlsxCell& date, const XlsxCell& start) {
    if (date.kind == Kind::kEmpty) return std::nullopt;
    if (date.kind != Kind::kDateTime || date.time_only)
      throw std::runtime_error(Cell(row, kDate) + " holds " + Describe(date) +
                               "; expected a date value");
    if (date.when < kFirstDay || date.when >= kDayAfterLast)
      throw std::runtime_error(Cell(row, kDate) + " holds " + Describe(date) +
                               "; expected a date in the years " + std::to_string(kFirstYear) +
                               " to " + std::to_string(kLastYear));
    std::chrono::seconds clock{0};
    bool whole_second = true;
    if (start.kind == Kind::kDateTime && start.time_only) {  // the common case, without text
      clock = start.when - date::floor<date::days>(start.when);
    } else if (!ParseClock(StartTimeText(start), clock, whole_second)) {
      throw std::runtime_error(Cell(row, kStartTime) + " holds " + Describe(start) +
                               ", which is not a time of day");
    }
    date::local_seconds fixed = date::floor<date::days>(date.when) + clock;
    PacificTime time = FromFixedStamp(fixed);
    int local_year = static_cast<int>(date::year_month_day{date::floor<date::days>(time.local())}.year());
    if (!any_year_ || local_year > year_) year_ = local_year;
    any_year_ = true;
    if (!whole_second) return std::nullopt;  // off the hourly grid: matches no hour
    return time;
  }

  std::filesystem::path file_;
  std::string load_id_;
  bool have_header_ = false;
  int index_[5] = {-1, -1, -1, -1, -1};
  LoadShapes result_;
  bool any_year_ = false;
  int year_ = 0;
};

}  // namespace

std::string StartTimeText(const XlsxCell& cell) {
  std::string text;
  switch (cell.kind) {
    case Kind::kEmpty: break;
    case Kind::kText: text = cell.text; break;
    case Kind::kNumber: text = NumberText(cell.number); break;
    case Kind::kDateTime: {
      if (!cell.time_only) return "00:00:00";  // a full date and time reads "yyyy-mm-dd ..."
      long seconds = (cell.when - date::floor<date::days>(cell.when)).count();
      int parts[3] = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60)};
      text = "00:00:00";
      for (int i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<char>('0' + parts[i] / 10);
        text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
      }
      break;
    }
  }
  if (text.substr(0, 3).find(':') == std::string::npos) return "00:00:00";
  return text;
}

LoadShapeFile ReadLoadShapes(const std::filesystem::path& file, const std::string& load_id) {
  XlsxWorkbook workbook(file);
  Reader reader(file, load_id);
  workbook.ReadSheet(kLoadShapeSheet, [&](int row, const std::vector<XlsxCell>& cells) {
    reader.Row(row, cells);
  });
  return reader.Finish();
}

}  // namespace corvatel
