// The skeleton of the model workbook on the fake host, as the tests that run the program
// against it start from: the nine sheets, the run mode, the interval length and the header
// row of the TOU grid.
#ifndef CORVATEL_TESTS_SUPPORT_FAKE_MODEL_H_
#define CORVATEL_TESTS_SUPPORT_FAKE_MODEL_H_

#include <string>

#include "host/fake_workbook.h"

namespace corvatel::testing {

// The sheet names of the model, in the order the program attaches to them.
inline constexpr const char* kModelSheets[] = {
    "HourlyProfile", "Inputs",      "byMonthBills", "byMonthCoS", "ProFormaResults",
    "Rates_Hours",   "batchInputs", "Lookups",      "AvoidCosts"};

// Adds the workbook `full_name` with the nine sheets, `mode` in Lookups!Q2, 60 (minutes) in
// byMonthBills!D5 and the Rates_Hours header row "RateName", "Season", "WeekEndHoliday",
// "H00" to "H23" from D2; every other cell empty.
host::FakeWorkbook& AddFakeModel(host::FakeApplication& app, const std::string& full_name,
                                 const std::string& mode);

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_FAKE_MODEL_H_
