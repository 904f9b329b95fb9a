// The utility's hourly avoided costs ($/kWh) for each evaluation year, read from the
// avoided-cost file of the case's utility and climate zone and written to the model's
// AvoidCosts sheet, where the workbook's formulas value the generator's exports.
//
// The file: comma-separated with double-quote quoting. Line 1 is a title and is ignored
// whatever it holds. Line 2 holds the column headers; a column whose header is exactly the
// four-digit text of an evaluation year ("2021") holds that year's prices in $/MWh, in
// accounting form or plain ("$50", "($250)", "1,234.5", "42"); every other column is ignored.
// Line 3 on: data line k (k = 0, 1, ...) holds hour k; the first 8760 data lines are read and
// later lines are not. A file with fewer data lines is refused: the hours it lacks would be
// valued at nothing without a word. An empty cell gives an empty price (never a zero).
#ifndef CORVATEL_VALUATION_AVOIDED_COST_H_
#define CORVATEL_VALUATION_AVOIDED_COST_H_

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/model_workbook.h"

namespace corvatel {

// An avoided-cost file that cannot serve: a missing evaluation year, a year twice, a price
// that is not a number, fewer than 8760 data lines. The message names the file (and the line and year where one is at
// fault). Unreadable or malformed files throw CsvError instead.
class AvoidedCostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ACdata {
  std::vector<std::string> years;  // column names, in the file's column order
  std::vector<std::vector<std::optional<double>>>
      prices;  // prices[column][row], $/kWh; empty stays empty
  size_t rows() const { return prices.empty() ? 0 : prices.front().size(); }  // 0 when no column
};

// "<data_folder_rev>/_Input_AC/<Utility>_CZ_<CZ>_20200625.csv", joined exactly so (the folder
// is taken as given, trailing separator or not). Utility goes in unchanged ("SDG&E").
// Throws std::invalid_argument (see RequireSafeFileName) for a Utility or CZ that would lead
// out of the folder.
std::string AvoidedCostPath(const std::string& data_folder_rev, const std::string& Utility,
                            const std::string& CZ);

// The prices of the evaluation years year, year+1, ..., year+nYear-1, their columns in file
// order (descending year columns give a descending table).
// REQUIRES: 1000 <= year and year + nYear - 1 <= 9999, nYear >= 1 (else std::invalid_argument).
// Throws CsvError (missing, unreadable or malformed file) or AvoidedCostError.
ACdata AvoidedCost(const std::string& data_folder_rev, const std::string& Utility,
                   const std::string& CZ, int year, int nYear);

// The AvoidCosts block: first row the year texts (as texts), then one row per hour, an empty
// price as an empty cell.
host::Block AvoidCostsBlock(const ACdata& table);

// Writes AvoidCostsBlock to the sheet in one Write, from B1 to row 1 + rows, column
// 1 + columns (20 years of 8760 hours: B1:U8761). Column A and every cell outside the block are
// left as they were, including older prices below or to the right of it. A table without
// columns writes nothing.
void WriteAvoidCosts(host::Sheet& wksAC, const ACdata& table);

// The table attached by row position to a generation table of `rows` rows:
// result[column][k] = prices[column][k] for k < table.rows(), empty beyond its last row.
std::vector<std::vector<std::optional<double>>> AttachByPosition(const ACdata& table, size_t rows);

// One price cell's text in $/kWh: every "$", "," and ")" removed, every "(" made "-", spaces
// and tabs trimmed; empty gives std::nullopt; otherwise the rest must be one finite decimal
// number, which is divided by 1000 ("($250)" -> -0.25). Throws std::invalid_argument otherwise.
std::optional<double> ParsePrice(std::string_view text);

}  // namespace corvatel

#endif  // CORVATEL_VALUATION_AVOIDED_COST_H_
