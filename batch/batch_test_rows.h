// Batch tables for tests: the model's 110 headers and fuel-cell runs with chosen changes.
#ifndef CORVATEL_BATCH_BATCH_TEST_ROWS_H_
#define CORVATEL_BATCH_BATCH_TEST_ROWS_H_

#include <map>
#include <string>
#include <vector>

#include "host/cell_value.h"

namespace corvatel::testing {

// The 110 headers of the model's batch sheet, in its order.
std::vector<std::string> BatchHeaders();

// A run of load shape `load` under `headers`: a 100 kW fuel cell at 0.9 for 2 years of PG&E,
// "Territory X, CZ 04", "Residential", the rates "PRE" and "POST" in all 31 years, PV and
// wind inputs filled; `changes` replace values by header.
std::vector<cells::Value> BatchRow(const std::vector<std::string>& headers,
                                      cells::Value run_id, const std::string& load,
                                      const std::map<std::string, cells::Value>& changes = {});

// The header row, then `rows`.
host::Block BatchBlock(const std::vector<std::vector<cells::Value>>& rows,
                       const std::vector<std::string>& headers = BatchHeaders());

}  // namespace corvatel::testing

#endif  // CORVATEL_BATCH_BATCH_TEST_ROWS_H_
