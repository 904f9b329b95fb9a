// The input files of a whole one-year Solar PV case, small enough to write afresh for every
// test: a day of load records, the twelve SAPM parameters the simulation reads, a year of
// weather and two years of avoided costs. Tables come as rows to change before writing.
#ifndef CORVATEL_TESTS_SUPPORT_PV_CASE_INPUTS_H_
#define CORVATEL_TESTS_SUPPORT_PV_CASE_INPUTS_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/xlsx_fixture.h"

namespace corvatel::testing {

inline constexpr char kPvModuleColumn[] = "Canadian_Solar_CS5P_220M___2009_";

using CsvTable = std::vector<std::vector<std::string>>;

// The load-shape header, then 48 hourly records of "L1" from 01/01/2021 00:00.
FixtureRows LoadShapeRows();

// "Index" and the module's column, then A0 to A4, B0 to B5 and FD of the example's module.
FixtureRows ModuleRows();

// The eleven weather columns, then `records` hours of the San Jose site with sun from 7:00
// to 17:00.
CsvTable WeatherTable(size_t records = 8760);

// A title line, the header "Hour,2021,2022", then `hours` lines of 10 and 11 $/MWh.
CsvTable AvoidedCostTable(size_t hours = 8760);

// The table as comma-separated text, each line ended by `line_end`.
std::string CsvText(const CsvTable& table, const std::string& line_end = "\n");

// Whole files as bytes; WriteFile throws std::runtime_error when it cannot write.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_PV_CASE_INPUTS_H_
