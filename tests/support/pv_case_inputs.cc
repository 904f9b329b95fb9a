#include "tests/support/pv_case_inputs.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "tests/support/load_shape_fixture.h"

namespace corvatel::testing {

FixtureRows LoadShapeRows() {
  FixtureRows rows = {LoadShapeHeader()};
  FixtureRows records = HourlyRecords("L1", 2021, 48);
  rows.insert(rows.end(), records.begin(), records.end());
  return rows;
}

FixtureRows ModuleRows() {
  FixtureRows rows = {{std::string("Index"), std::string(kPvModuleColumn)}};
  const std::pair<const char*, double> parameters[] = {
      {"A0", 0.928385},   {"A1", 0.068093}, {"A2", -0.0157738}, {"A3", 0.0016606},
      {"A4", -6.93e-05},  {"B0", 1},        {"B1", -0.002438},  {"B2", 0.0003103},
      {"B3", -1.246e-05}, {"B4", 2.11e-07}, {"B5", -1.36e-09},  {"FD", 1}};
  for (const auto& [name, value] : parameters) rows.push_back({std::string(name), value});
  return rows;
}

CsvTable WeatherTable(size_t records) {
  CsvTable table = {{"Date", "HH:MM", "Dry Bulb Temperature {C}", "Direct Normal Radiation {Wh/m2}",
                     "Global Horizontal Radiation {Wh/m2}", "Diffuse Horizontal Radiation {Wh/m2}",
                     "Wind Speed {m/s}", "lat", "long", "TimeZone_GMT", "Elevation_m"}};
  for (size_t k = 0; k < records; ++k) {
    int hour = static_cast<int>(k % 24);
    bool sun = hour >= 7 && hour <= 17;
    table.push_back({"01/01/2019", (hour < 9 ? "0" : "") + std::to_string(hour + 1) + ":00", "15",
                     sun ? "600" : "0", sun ? "500" : "0", sun ? "100" : "0", "2", "37.34",
                     "-121.89", "-8", "25"});
  }
  return table;
}

CsvTable AvoidedCostTable(size_t hours) {
  CsvTable table = {{"Avoided costs, $/MWh"}, {"Hour", "2021", "2022"}};
  for (size_t k = 0; k < hours; ++k) table.push_back({std::to_string(k), "$10.00", "11"});
  return table;
}

std::string CsvText(const CsvTable& table, const std::string& line_end) {
  std::string text;
  for (const auto& fields : table) {
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
    text += line_end;
  }
  return text;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << bytes;
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace corvatel::testing
