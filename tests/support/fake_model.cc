#include "tests/support/fake_model.h"

namespace corvatel::testing {

host::FakeWorkbook& AddFakeModel(host::FakeApplication& app, const std::string& full_name,
                                 const std::string& mode) {
  host::FakeWorkbook& model = app.AddWorkbook(full_name);
  for (const char* sheet : kModelSheets) model.AddSheet(sheet);
  model.sheet("Lookups").Set("Q2", mode);
  model.sheet("byMonthBills").Set("D5", 60);
  // The rate and year of the model as saved, which the recalculation at the start of a run
  // meets before the program writes its own.
  model.sheet("byMonthBills").Set("E4", "SAVED");
  model.sheet("byMonthBills").Set("E6", 1);
  host::Block grid(1, {"RateName", "Season", "WeekEndHoliday"});
  for (int hour = 0; hour < 24; ++hour)
    grid[0].push_back((hour < 10 ? "H0" : "H") + std::to_string(hour));
  model.sheet("Rates_Hours").SetBlock("D2", grid);
  return model;
}

}  // namespace corvatel::testing
