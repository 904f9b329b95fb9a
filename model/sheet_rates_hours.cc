// The Rates_Hours sheet: the TOU grid of every example rate (rate, season, day type, then the
// period of each hour 0 to 23), read by the program, and beside it a key column the bill
// formulas match on.
#include "model/rates.h"
#include "model/sheets.h"

namespace corvatel::model {

void BuildRatesHours(ModelBuilder& model) {
  const std::string sheet = "Rates_Hours";
  host::Block grid;
  std::vector<cells::Value> header = {"RateName", "Season", "WeekEndHoliday"};
  for (int hour = 0; hour < 24; ++hour)
    header.push_back(std::string("H") + (hour < 10 ? "0" : "") + std::to_string(hour) + ":00");
  grid.push_back(header);
  for (const Rate& rate : ExampleRates())
    for (int season = 0; season < 3; ++season)
      for (int day = 0; day < 3; ++day) {
        const std::string& pattern = rate.hours[season][day == 0 ? 0 : 1];
        if (pattern.empty()) continue;
        std::vector<cells::Value> row = {rate.name, kSeasons[season], kDayTypes[day]};
        for (char letter : pattern) row.push_back(PeriodOf(letter));
        grid.push_back(row);
      }
  model.Set(sheet, "B1", "Time-of-use periods by rate, season, day type and hour");
  model.SetBlock(sheet, "D2", grid);
  model.Set(sheet, "AE2", "Key");
  model.Formula(sheet, "AE3", "=IF($D3=\"\";\"\";$D3&\"|\"&$E3&\"|\"&$F3)", 998);
}

}  // namespace corvatel::model
