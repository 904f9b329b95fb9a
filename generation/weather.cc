#include "generation/weather.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "io/csv_reader.h"
#include "io/safe_name.h"

namespace corvatel {
namespace {

const char* const kPvColumns[] = {
    "Date", "HH:MM", "Dry Bulb Temperature {C}", "Direct Normal Radiation {Wh/m2}",
    "Global Horizontal Radiation {Wh/m2}", "Diffuse Horizontal Radiation {Wh/m2}",
    "Wind Speed {m/s}", "lat", "long", "TimeZone_GMT", "Elevation_m"};
const char* const kWindColumns[] = {"Date", "HH:MM", "Wind Speed {m/s}"};

// Reads the file; `columns` are required, and `keep` (indices into `columns`) are converted
// to numbers into `values`.
void ReadWeather(const std::string& path, const std::vector<std::string>& columns,
                 const std::vector<size_t>& keep,
                 std::vector<std::vector<std::optional<double>>>& values) {
  std::vector<size_t> at;
  size_t records = 0;
  values.assign(keep.size(), {});
  for (auto& column : values) column.reserve(kWeatherRecords);
  ReadCsv(path, [&](size_t line, const std::vector<std::string>& fields) {
    if (at.empty()) {
      for (const std::string& name : columns) at.push_back(ColumnIndex(path, fields, name));
      return;
    }
    ++records;
    if (records > kWeatherRecords) return;  // counted, refused below
    for (size_t i = 0; i < keep.size(); ++i) {
      size_t column = at[keep[i]];
      std::string_view text = column < fields.size() ? std::string_view(fields[column]) : "";
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      if (text.empty()) {
        values[i].push_back(std::nullopt);
        continue;
      }
      double number = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        throw std::runtime_error(path + ", line " + std::to_string(line) + ", column \"" +
                                 columns[keep[i]] + "\": \"" + std::string(text) +
                                 "\" is not a number");
      values[i].push_back(number);
    }
  });
  if (at.empty()) throw std::runtime_error(path + " is empty: no header line, no records");
  if (records != kWeatherRecords)
    throw std::runtime_error(path + " holds " + std::to_string(records) +
                             " weather records; a weather file must hold exactly 8760 hourly "
                             "records, one per hour of a 365-day year");
}

double Largest(const std::vector<std::optional<double>>& column, const std::string& file,
               const char* name) {
  std::optional<double> largest;
  for (const auto& value : column)
    if (value && (!largest || *value > *largest)) largest = value;
  if (!largest)
    throw std::runtime_error(file + ": the column \"" + name + "\" holds no value, so the site is unknown");
  return *largest;
}

}  // namespace

std::string WeatherPath(const std::string& data_folder_rev, const std::string& WXFileName) {
  RequireSafeFileName(WXFileName, "the weather file name");
  // In the system's own separators, so that a message names the file in one style.
  return std::filesystem::path(data_folder_rev + "/_Input_WX/" + WXFileName).make_preferred().string();
}

std::vector<PacificTime> WeatherStamps() {
  std::vector<PacificTime> stamps;
  stamps.reserve(kWeatherRecords);
  date::local_seconds first{date::local_days{date::year{WXyear} / 1 / 1}};
  for (size_t k = 0; k < kWeatherRecords; ++k) {
    date::local_seconds stamp = first + std::chrono::hours{k};
    date::local_days day = date::floor<date::days>(stamp);
    date::year_month_day ymd{day};
    date::local_days moved{(ymd.year() + date::years{1}) / ymd.month() / ymd.day()};
    stamps.push_back(FromFixedStamp(moved + (stamp - day)));
  }
  return stamps;
}

WXdata CTZ22Data(const std::string& data_folder_rev, const std::string& WXFileName) {
  WXdata table;
  table.file = WeatherPath(data_folder_rev, WXFileName);
  std::vector<std::vector<std::optional<double>>> values;
  ReadWeather(table.file, {std::begin(kPvColumns), std::end(kPvColumns)}, {2, 3, 4, 5, 6, 7, 8, 10},
              values);
  table.Date = WeatherStamps();
  table.temp_air_c = std::move(values[0]);
  table.dni_w_m2 = std::move(values[1]);
  table.ghi_w_m2 = std::move(values[2]);
  table.dhi_w_m2 = std::move(values[3]);
  table.wind_speed_m_s = std::move(values[4]);
  table.lat = std::move(values[5]);
  table.long_deg = std::move(values[6]);
  table.elevation_m = std::move(values[7]);
  return table;
}

WindWeather CTZ22WindSpeed(const std::string& data_folder_rev, const std::string& WXFileName) {
  WindWeather table;
  table.file = WeatherPath(data_folder_rev, WXFileName);
  std::vector<std::vector<std::optional<double>>> values;
  ReadWeather(table.file, {std::begin(kWindColumns), std::end(kWindColumns)}, {2}, values);
  table.Datetime = WeatherStamps();
  table.wind_speed_m_s = std::move(values[0]);
  return table;
}

WeatherSite SiteValues(const WXdata& weather) {
  return {Largest(weather.lat, weather.file, "lat"), Largest(weather.long_deg, weather.file, "long"),
          Largest(weather.elevation_m, weather.file, "Elevation_m")};
}

}  // namespace corvatel
