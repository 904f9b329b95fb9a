#include "batch/batch_test_rows.h"

#include "run/inputs_tab.h"

namespace corvatel::testing {


std::vector<std::string> BatchHeaders() {
  std::vector<std::string> headers = {"RunID", "Load Shape ID", "Utility",
                                      "IOU Baseline Territory / Climate Zone", "Sector"};
  for (const InputsTransfer& transfer : kInputsTab) headers.push_back(transfer.header);
  headers.push_back("Weather File Name");
  for (const char* prefix : {"preRate_", "postRate_"})
    for (int n = 1; n <= 31; ++n) headers.push_back(prefix + std::to_string(n));
  return headers;
}

std::vector<cells::Value> BatchRow(const std::vector<std::string>& headers, cells::Value run_id,
                                const std::string& load,
                                const std::map<std::string, cells::Value>& changes) {
  std::map<std::string, cells::Value> values = {
      {"RunID", run_id},
      {"Load Shape ID", load},
      {"Utility", "PG&E"},
      {"IOU Baseline Territory / Climate Zone", "Territory X, CZ 04"},
      {"Sector", "Residential"},
      {"Customer Fuel Mix", "Standard"},
      {"Technology Type", "Fuel Cell"},
      {"NEM Generator Size (kWDC)", 100},
      {"NEM Generator Useful Life (Yrs)", 2},
      {"NEM Gen. Degradation Rate (Pct. kWh / yr)", 0.0},
      {"Generation Annual Capacity Factor", 0.9},
      {"Tilt (0° = Flat)", 20},
      {"Azimuth (0° = North)", 180},
      {"Hub Height (m)", 30},
      {"Weather File Name", "SYN_SanJose_2019.csv"}};
  for (int n = 1; n <= 31; ++n) {
    values["preRate_" + std::to_string(n)] = "PRE";
    values["postRate_" + std::to_string(n)] = "POST";
  }
  for (const auto& [header, value] : changes) values[header] = value;
  std::vector<cells::Value> row;
  for (const std::string& header : headers) {
    auto it = values.find(header);
    row.push_back(it == values.end() ? cells::Value() : it->second);
  }
  return row;
}

host::Block BatchBlock(const std::vector<std::vector<cells::Value>>& rows,
                       const std::vector<std::string>& headers) {
  host::Block block(1);
  for (const std::string& header : headers) block[0].push_back(header);
  block.insert(block.end(), rows.begin(), rows.end());
  return block;
}

}  // namespace corvatel::testing
