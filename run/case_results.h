// What a single case leaves for analysts beside its reports: its annual table as CSV,
// "_Output_Brevant/<CaseDesc>_Results_<yyyymmdd>.csv" (io/csv_writer.h for the format), one
// line per year of the life with the Pre and Post rates, the Pre and Post bills, the bill
// savings (Pre less Post), the avoided costs and the energy produced; and its summary, on
// standard error after the timing line and in its record: the headline figures and the files
// it wrote.
#ifndef CORVATEL_RUN_CASE_RESULTS_H_
#define CORVATEL_RUN_CASE_RESULTS_H_

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "run/annual_evaluation.h"
#include "run/rate_schedule.h"

namespace corvatel {

// The CSV's columns: "Year", "PreRate", "PostRate", "Pre-Balance", "Post-Balance",
// "Bill Savings", "Avoided Costs", "Energy Prod (kWh)".
std::vector<std::string> CaseResultsHeader();

// The annual table of years 1 to `nYear` (at most 31); a value the passes did not fill is an
// empty cell, and so is the savings of a year without both bills.
std::vector<std::vector<cells::Value>> CaseResultsRows(const ImpactsTables& impacts,
                                                       const std::vector<PassYear>& pre_years,
                                                       const std::vector<PassYear>& post_years,
                                                       int nYear);

struct CaseSummary {
  std::string CaseDesc;
  int nYear = 0;
  ImpactsTables impacts;
  std::optional<double> wall_seconds;
  std::vector<std::filesystem::path> files;
};

// The summary's lines, each ending in a newline:
//   Summary: the single case "RES_PV", 20 years
//     Year-1 bill savings ($): 512.00
//     Bill savings over the life ($): 9876.50
//     ...                                        (avoided costs and energy, year 1 and life)
//   Wall time: 12.3 seconds
//   Files written:
//     /data/_Output_Brevant/RES_PV_Bills_20200625.xlsx
std::string CaseSummaryText(const CaseSummary& summary);

// The summary as the single case record's "summary" member.
nlohmann::ordered_json CaseSummaryJson(const CaseSummary& summary);

}  // namespace corvatel

#endif  // CORVATEL_RUN_CASE_RESULTS_H_
