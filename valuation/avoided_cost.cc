#include "valuation/avoided_cost.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

#include "cells/range_address.h"
#include "io/csv_reader.h"
#include "io/safe_name.h"

namespace corvatel {
namespace {

constexpr size_t kHoursPerYear = 8760;

// "2020 to 2034, 2040" for a sorted list of years.
std::string YearRanges(const std::vector<int>& years) {
  std::string text;
  for (size_t i = 0; i < years.size();) {
    size_t j = i;
    while (j + 1 < years.size() && years[j + 1] == years[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(years[i]);
    if (j > i) text += " to " + std::to_string(years[j]);
    i = j + 1;
  }
  return text;
}

// The year a header names, or 0 when it is not exactly four digits.
int HeaderYear(const std::string& header) {
  if (header.size() != 4 ||
      !std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(header);
}

// The file columns of the evaluation years, in file order; fills table's years and reserves
// its price columns.
std::vector<size_t> KeepYearColumns(const std::string& path, size_t line,
                                    const std::vector<std::string>& header, int year, int nYear,
                                    ACdata& table) {
  std::map<int, size_t> evaluation_columns;  // year -> file column
  std::vector<int> file_years;
  std::vector<size_t> kept;
  for (size_t column = 0; column < header.size(); ++column) {
    int y = HeaderYear(header[column]);
    if (y == 0) continue;
    file_years.push_back(y);
    if (y < year || y >= year + nYear) continue;
    auto [it, fresh] = evaluation_columns.emplace(y, column);
    if (!fresh)
      throw AvoidedCostError(path + ", line " + std::to_string(line) + ": the column \"" +
                             header[column] + "\" appears twice (columns " +
                             std::to_string(it->second + 1) + " and " + std::to_string(column + 1) +
                             ")");
    kept.push_back(column);
  }
  std::vector<int> missing;
  for (int y = year; y < year + nYear; ++y)
    if (!evaluation_columns.count(y)) missing.push_back(y);
  if (!missing.empty()) {
    std::sort(file_years.begin(), file_years.end());
    file_years.erase(std::unique(file_years.begin(), file_years.end()), file_years.end());
    std::vector<int> evaluation(nYear);
    for (int i = 0; i < nYear; ++i) evaluation[i] = year + i;
    throw AvoidedCostError(path + ": no column for " +
                           (missing.size() == 1 ? "the year " : "the years ") +
                           YearRanges(missing) + " on line " + std::to_string(line) +
                           " (the evaluation years are " + YearRanges(evaluation) + "; " +
                           (file_years.empty() ? "the file has no year columns"
                                               : "the file has " + YearRanges(file_years)) +
                           ")");
  }
  for (size_t column : kept) {
    table.years.push_back(header[column]);
    table.prices.emplace_back().reserve(kHoursPerYear);
  }
  return kept;
}

}  // namespace

std::string AvoidedCostPath(const std::string& data_folder_rev, const std::string& Utility,
                            const std::string& CZ) {
  RequireSafeFileName(Utility, "the utility");
  RequireSafeFileName(CZ, "the climate zone");
  // In the system's own separators, so that a message names the file in one style.
  return std::filesystem::path(data_folder_rev + "/_Input_AC/" + Utility + "_CZ_" + CZ +
                               "_20200625.csv")
      .make_preferred()
      .string();
}

ACdata AvoidedCost(const std::string& data_folder_rev, const std::string& Utility,
                   const std::string& CZ, int year, int nYear) {
  if (nYear < 1 || year < 1000 || year > 9999 - (nYear - 1))
    throw std::invalid_argument("cannot look up avoided costs for " + std::to_string(nYear) +
                                " years from " + std::to_string(year) +
                                ": the columns are named by four-digit years, at least one");
  const std::string path = AvoidedCostPath(data_folder_rev, Utility, CZ);
  ACdata table;
  std::vector<size_t> kept;
  bool header_read = false;
  size_t data_lines = 0;
  ReadCsv(path,
          [&](size_t line, const std::vector<std::string>& fields) {
            if (!header_read) {
              header_read = true;
              kept = KeepYearColumns(path, line, fields, year, nYear, table);
              return;
            }
            ++data_lines;
            for (size_t j = 0; j < kept.size(); ++j) {
              // A short line is missing its trailing cells: they count as empty.
              std::string_view text =
                  kept[j] < fields.size() ? fields[kept[j]] : std::string_view();
              try {
                table.prices[j].push_back(ParsePrice(text));
              } catch (const std::invalid_argument& e) {
                throw AvoidedCostError(path + ", line " + std::to_string(line) + ", column " +
                                       std::to_string(kept[j] + 1) + " (year " + table.years[j] +
                                       "): " + e.what());
              }
            }
          },
          {.skip_lines = 1, .max_records = 1 + kHoursPerYear});
  if (!header_read)
    throw AvoidedCostError(path + ": no header line (line 2 should name the year columns)");
  if (data_lines < kHoursPerYear)
    throw AvoidedCostError(path + ": holds " + std::to_string(data_lines) + " hourly data " +
                           (data_lines == 1 ? "line" : "lines") + " after its header; a year "
                           "needs 8760, one per hour from 01/01 00:00 standard time, so that "
                           "no hour is valued at nothing");
  return table;
}

host::Block AvoidCostsBlock(const ACdata& table) {
  host::Block block;
  block.reserve(table.rows() + 1);
  block.emplace_back(table.years.begin(), table.years.end());
  for (size_t row = 0; row < table.rows(); ++row) {
    std::vector<cells::Value>& cells = block.emplace_back(table.years.size());
    for (size_t column = 0; column < table.prices.size(); ++column)
      if (const std::optional<double>& price = table.prices[column][row]) cells[column] = *price;
  }
  return block;
}

void WriteAvoidCosts(host::Sheet& wksAC, const ACdata& table) {
  if (table.years.empty()) return;
  auto range = cells::RangeAddress::FromCorners(1, 2, 1 + static_cast<int>(table.rows()),
                                               1 + static_cast<int>(table.years.size()));
  wksAC.Write(range, AvoidCostsBlock(table));
}

std::vector<std::vector<std::optional<double>>> AttachByPosition(const ACdata& table, size_t rows) {
  std::vector<std::vector<std::optional<double>>> attached;
  attached.reserve(table.prices.size());
  for (const auto& column : table.prices) {
    auto& out = attached.emplace_back(rows);
    std::copy_n(column.begin(), std::min(rows, column.size()), out.begin());
  }
  return attached;
}

std::optional<double> ParsePrice(std::string_view text) {
  // Prices are short: the cleaned text fits on the stack except in hostile files.
  char small[64];
  std::string large;
  char* cleaned = small;
  if (text.size() > sizeof small) {
    large.resize(text.size());
    cleaned = large.data();
  }
  size_t length = 0;
  for (char c : text) {
    if (c == '$' || c == ',' || c == ')') continue;
    cleaned[length++] = c == '(' ? '-' : c;
  }
  const char* begin = cleaned;
  const char* end = cleaned + length;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (begin < end && blank(*begin)) ++begin;
  while (end > begin && blank(end[-1])) --end;
  if (begin == end) return std::nullopt;
  double per_mwh = 0;
  auto [stop, error] = std::from_chars(begin, end, per_mwh);
  if (error != std::errc() || stop != end || !std::isfinite(per_mwh))
    throw std::invalid_argument("the price \"" + std::string(text) +
                                "\" is not a number of $/MWh (such as 42, $50, ($250) or "
                                "1,234.5)");
  return per_mwh / 1000;
}

}  // namespace corvatel
