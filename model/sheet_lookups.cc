// The Lookups sheet: the run mode, the rate table the bill formulas look rates up in, the
// holiday list of the day types and the constants of the cost of service.
#include "model/rates.h"
#include "model/sheets.h"
#include "timebase/calendar.h"

namespace corvatel::model {

void BuildLookups(ModelBuilder& model, const ModelOptions& options) {
  const std::string sheet = "Lookups";
  model.Labelled(sheet, "P2", "Batch mode (Y = batch run, N = single case)", "Q2", options.mode);

  // The rate table: B4 headers, one row per rate from row 5 (room to row 40).
  host::Block table;
  std::vector<cells::Value> header = {"RateName", "Utility", "Sector",
                                         "Customer Charge ($/month)", "Minimum Bill ($/month)",
                                         "Export Credit ($/kWh, empty = retail)"};
  for (const char* season : kSeasons)
    for (const char* period : kPeriods)
      header.push_back(std::string(season) + " " + period + " ($/kWh)");
  table.push_back(header);
  for (const Rate& rate : ExampleRates()) {
    std::vector<cells::Value> row = {rate.name, rate.utility, rate.sector,
                                        rate.customer_charge, rate.minimum_bill};
    row.push_back(rate.export_credit ? cells::Value(*rate.export_credit) : cells::Value());
    // A rate without its own March-April prices charges its winter prices then.
    bool own_spring = !rate.hours[2][0].empty();
    for (int season = 0; season < 3; ++season)
      for (int period = 0; period < 4; ++period)
        row.push_back(rate.price[season == 2 && !own_spring ? 1 : season][period]);
    table.push_back(row);
  }
  model.Set(sheet, "B3", "Rate table");
  model.SetBlock(sheet, "B4", table);

  host::Block holidays = {{"Holiday"}};
  for (std::string_view date : Holiday) holidays.push_back({std::string(date)});
  model.SetBlock(sheet, "U4", holidays);

  model.Set(sheet, "W3", "Cost of service constants");
  model.Labelled(sheet, "W4", "Customer service cost ($/month)", "X4", 12.0);
  model.Labelled(sheet, "W5", "Distribution capacity cost ($/kWh delivered on-peak)", "X5", 0.04);
}

}  // namespace corvatel::model
