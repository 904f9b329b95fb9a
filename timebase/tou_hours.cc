#include "timebase/tou_hours.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "cells/range_address.h"

namespace corvatel {
namespace {

// Rates_Hours!D2 is the grid's first cell.
std::string GridCell(size_t row, size_t column) {
  return "Rates_Hours!" + cells::ColumnLetters(static_cast<int>(column) + 4) + std::to_string(row + 2);
}

std::string KeyText(const cells::Value& value) {
  if (value.is_text()) return value.text();
  if (value.is_number()) return cells::NumberText(value.number());
  return "";
}

}  // namespace

TOUHours BuildTOUHours(const host::Block& grid) {
  if (grid.empty()) throw std::runtime_error("the Rates_Hours grid is empty");
  const std::vector<cells::Value>& header = grid[0];
  const char* keys[] = {"RateName", "Season", "WeekEndHoliday"};
  size_t key_column[3];
  for (int k = 0; k < 3; ++k) {
    auto at = std::find(header.begin(), header.end(), cells::Value(keys[k]));
    if (at == header.end())
      throw std::runtime_error("the Rates_Hours grid (row 2, D2:AD2) has no column headed \"" +
                               std::string(keys[k]) + "\"");
    key_column[k] = static_cast<size_t>(at - header.begin());
  }
  std::vector<std::pair<size_t, int>> hour_columns;  // (column, hour)
  std::map<int, size_t> hour_seen;
  for (size_t c = 0; c < header.size(); ++c) {
    if (c == key_column[0] || c == key_column[1] || c == key_column[2]) continue;
    const cells::Value& cell = header[c];
    const std::string text = cell.is_text() ? cell.text() : "";
    bool digits = text.size() >= 3 && std::isdigit(static_cast<unsigned char>(text[1])) &&
                  std::isdigit(static_cast<unsigned char>(text[2]));
    int hour = digits ? (text[1] - '0') * 10 + (text[2] - '0') : -1;
    if (hour < 0 || hour > 23)
      throw std::runtime_error(GridCell(0, c) + " holds " + host::Describe(cell) +
                               "; an hour header is a text whose second and third characters "
                               "are the hour 00 to 23 (such as \"H07\")");
    auto [seen, fresh] = hour_seen.emplace(hour, c);
    if (!fresh)
      throw std::runtime_error(GridCell(0, seen->second) + " and " + GridCell(0, c) +
                               " both name the hour " + std::to_string(hour));
    hour_columns.emplace_back(c, hour);
  }

  struct Row {
    std::string rate, season, day;
    size_t grid_row;
  };
  std::vector<Row> rows;
  std::map<std::tuple<std::string, std::string, std::string>, size_t> first_row;
  for (size_t r = 1; r < grid.size(); ++r) {
    const auto& cells = grid[r];
    bool all_empty = std::all_of(cells.begin(), cells.end(), [](const auto& v) { return v.is_empty(); });
    if (all_empty) continue;
    auto at = [&](size_t c) { return c < cells.size() ? cells[c] : cells::Value(); };
    Row row{KeyText(at(key_column[0])), KeyText(at(key_column[1])), KeyText(at(key_column[2])), r};
    auto [seen, fresh] = first_row.emplace(std::make_tuple(row.rate, row.season, row.day), r);
    if (!fresh)
      throw std::runtime_error("Rates_Hours rows " + std::to_string(seen->second + 2) + " and " +
                               std::to_string(r + 2) + " both give the periods of rate \"" +
                               row.rate + "\", season \"" + row.season + "\", day type \"" +
                               row.day + "\"; each may appear once");
    rows.push_back(row);
  }

  // Unpivot: hour columns in sheet order, rows in sheet order; then sort.
  struct Entry {
    const Row* row;
    int hour;
    std::optional<std::string> period;
  };
  std::vector<Entry> entries;
  for (const auto& [column, hour] : hour_columns)
    for (const Row& row : rows) {
      const cells::Value& cell =
          column < grid[row.grid_row].size() ? grid[row.grid_row][column] : cells::Value();
      std::optional<std::string> period;
      if (!cell.is_empty()) period = KeyText(cell);
      entries.push_back({&row, hour, period});
    }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.row->rate, a.row->season, a.hour, a.row->day) <
           std::tie(b.row->rate, b.row->season, b.hour, b.row->day);
  });
  TOUHours table;
  for (const Entry& e : entries) {
    table.RateName.push_back(e.row->rate);
    table.Season.push_back(e.row->season);
    table.WeekEndHoliday.push_back(e.row->day);
    table.Hour_num.push_back(e.hour);
    table.Period.push_back(e.period);
  }
  return table;
}

TOUCalendarKeys KeyTOUCalendar(const Calendar& df) {
  if (df.Season.size() != df.size())
    throw std::logic_error("the calendar needs its seasons before the TOU periods are attached");
  TOUCalendarKeys keys;
  keys.slot.resize(df.size());
  int kind = -1;
  for (size_t k = 0; k < df.size(); ++k) {
    // Rows run in days: a row mostly has the kind of the row before it.
    if (kind < 0 || keys.kinds[kind].first != df.Season[k] ||
        keys.kinds[kind].second != df.WeekEndHoliday[k]) {
      auto known = std::find(keys.kinds.begin(), keys.kinds.end(),
                             std::make_pair(df.Season[k], df.WeekEndHoliday[k]));
      kind = static_cast<int>(known - keys.kinds.begin());
      if (known == keys.kinds.end()) keys.kinds.emplace_back(df.Season[k], df.WeekEndHoliday[k]);
    }
    int hour = df.Hour_num[k];
    keys.slot[k] = hour >= 0 && hour < 24 ? kind * 24 + hour : -1;
  }
  return keys;
}

void TOUHrs(const TOUCalendarKeys& keys, const TOUHours& tou, const std::string& Rate,
            std::vector<const std::optional<std::string>*>& period) {
  // The rate's period of every kind and hour; the first row of a key wins, as a lookup finds it.
  std::vector<const std::optional<std::string>*> of(keys.kinds.size() * 24, nullptr);
  for (size_t i = 0; i < tou.size(); ++i) {
    if (tou.RateName[i] != Rate || tou.Hour_num[i] < 0 || tou.Hour_num[i] >= 24) continue;
    for (size_t kind = 0; kind < keys.kinds.size(); ++kind)
      if (keys.kinds[kind].first == tou.Season[i] && keys.kinds[kind].second == tou.WeekEndHoliday[i]) {
        const std::optional<std::string>*& at = of[kind * 24 + tou.Hour_num[i]];
        if (at == nullptr) at = &tou.Period[i];
      }
  }
  period.resize(keys.size());
  for (size_t k = 0; k < keys.size(); ++k)
    period[k] = keys.slot[k] < 0 ? nullptr : of[keys.slot[k]];
}

std::vector<std::optional<std::string>> TOUHrs(const Calendar& df, const TOUHours& tou,
                                               const std::string& Rate) {
  std::vector<const std::optional<std::string>*> of_hour;
  TOUHrs(KeyTOUCalendar(df), tou, Rate, of_hour);
  std::vector<std::optional<std::string>> period(df.size());
  for (size_t k = 0; k < df.size(); ++k)
    if (of_hour[k] != nullptr) period[k] = *of_hour[k];
  return period;
}

}  // namespace corvatel
