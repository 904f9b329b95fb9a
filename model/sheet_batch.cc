// The batchInputs sheet: the header row of the batch table (the run keys, the 42 columns
// transferred into Inputs, the weather file, a pre and a post rate for each of 31 years) and
// an example batch over the example data folder.
#include "model/sheets.h"
#include "run/inputs_tab.h"

namespace corvatel::model {
namespace {

struct ExampleRun {
  int run_id;
  const char* load_shape;
  const char* utility;
  const char* zone;
  const char* sector;
  const char* tech;
  double size_kw;
  int life;
  const char* pre_rate;
  const char* post_rate;
  const char* weather;
  const char* operating_mode;
  double storage_kwh;  // battery energy and power, for "Solar PV + Storage"
  double storage_kw;
};

// Four cases, every technology and both battery modes; lives kept short enough for the
// end-to-end test to run the whole batch in a few minutes.
constexpr ExampleRun kRuns[] = {
    {1, "RES_01", "PG&E", "Territory X, CZ 04", "Residential", "Solar PV", 5, 20, "E-TOU-C",
     "E-TOU-C", "SYN_SanJose_2019.csv", "Self Consumption", 13.5, 5},
    {2, "RES_01", "PG&E", "Territory X, CZ 04", "Residential", "Solar PV + Storage", 5, 15,
     "E-TOU-C", "E-ELEC-NBT", "SYN_SanJose_2019.csv", "TOU Arbitrage", 13.5, 5},
    {3, "RES_01", "PG&E", "Territory X, CZ 04", "Residential", "Solar PV + Storage", 5, 10,
     "E-TOU-C", "E-TOU-C", "SYN_SanJose_2019.csv", "Self Consumption", 13.5, 5},
    {4, "RES_01", "PG&E", "Territory X, CZ 04", "Residential", "Fuel Cell", 1.5, 10, "E-TOU-C",
     "E-TOU-C", "", "Self Consumption", 13.5, 5},
    {5, "RES_01", "PG&E", "Territory X, CZ 04", "Residential", "Wind", 5, 5, "E-TOU-C", "EV2-A",
     "SYN_SanJose_2019.csv", "Self Consumption", 13.5, 5},
    {6, "SMB_01", "PG&E", "Territory X, CZ 04", "Commercial", "Solar PV", 25, 10, "B-6", "B-6",
     "SYN_SanJose_2019.csv", "Self Consumption", 13.5, 5},
    {7, "SMB_01", "PG&E", "Territory X, CZ 04", "Commercial", "Solar PV + Storage", 25, 10, "B-6",
     "B-6", "SYN_SanJose_2019.csv", "TOU Arbitrage", 50, 25},
    {8, "SMB_01", "PG&E", "Territory X, CZ 04", "Commercial", "Fuel Cell", 10, 5, "B-6", "B-6", "",
     "Self Consumption", 13.5, 5},
    {9, "LGC_01", "SCE", "Territory 9, CZ 09", "Commercial", "Wind", 100, 10, "TOU-GS-2",
     "TOU-GS-2", "SYN_LosAngeles_2019.csv", "Self Consumption", 13.5, 5},
    {10, "LGC_01", "SCE", "Territory 9, CZ 09", "Commercial", "Solar PV", 50, 5, "TOU-GS-2",
     "TOU-GS-2", "SYN_LosAngeles_2019.csv", "Self Consumption", 13.5, 5},
    {11, "LGC_01", "SCE", "Territory 9, CZ 09", "Commercial", "Fuel Cell", 50, 5, "TOU-GS-2",
     "TOU-GS-2", "", "Self Consumption", 13.5, 5},
    {12, "RES_GAPS", "SDG&E", "Coastal, CZ 10", "Residential", "Solar PV + Storage", 6, 10,
     "TOU-DR1", "EV-TOU-5", "SYN_LosAngeles_2019.csv", "Self Consumption", 13.5, 5},
    {13, "RES_GAPS", "SDG&E", "Coastal, CZ 10", "Residential", "Solar PV", 6, 5, "TOU-DR1",
     "TOU-DR1", "SYN_LosAngeles_2019.csv", "Self Consumption", 13.5, 5},
    {14, "RES_GAPS", "SDG&E", "Coastal, CZ 10", "Residential", "Solar PV + Storage", 6, 5,
     "TOU-DR1", "TOU-DR1", "SYN_LosAngeles_2019.csv", "TOU Arbitrage", 13.5, 5},
};

// The example value of a transferred column for a run.
cells::Value Transfer(const std::string& header, const ExampleRun& run) {
  if (header == "Technology Type") return run.tech;
  if (header == "NEM Generator Size (kWDC)") return run.size_kw;
  if (header == "NEM Generator Useful Life (Yrs)") return run.life;
  if (header == "Storage Operating Mode") return run.operating_mode;
  if (header == "Storage Energy Capacity (kWhDC)") return run.storage_kwh;
  if (header == "Storage Inverter Size (kWAC)") return run.storage_kw;
  static const std::pair<const char*, cells::Value> kCommon[] = {
      {"Customer Fuel Mix", "Standard"},
      {"Retail Rate Escalator (Nominal)", 0.03},
      {"CCA?", "N"},
      {"CCA %", 0.0},
      {"One-Time NEM Costs ($/kWDC)", 25.0},
      {"One-Time NEM Costs ($ / Customer)", 150.0},
      {"Ongoing NEM Costs ($/yr)", 20.0},
      {"Ongoing NEM Cost Escalator", 0.02},
      {"NEM Generator Upfront Cost ($/kWDC)", 2800.0},
      {"Partial Equip. Replacement Cost", 0.1},
      {"Partial Equip. Replacement Time (Yr)", 12},
      {"NEM Gen. Degradation Rate (Pct. kWh / yr)", 0.005},
      {"O&M Cost ($/kWDC-yr)", 20.0},
      {"O&M Cost Escalator (Nominal)", 0.02},
      {"Storage RTE (AC-AC)", 0.9},
      {"Storage Upfront Cost ($/kWhDC)", 800.0},
      {"Storage Export Allowed?", "No"},
      {"Tilt (0° = Flat)", 20.0},
      {"Azimuth (0° = North)", 180.0},
      {"Generation Annual Capacity Factor", 0.85},
      {"Hub Height (m)", 30.0},
      {"Percent Financed with Equity", 1.0},
      {"Years of Debt Service in DSRF", 0},
      {"Cost of Debt", 0.06},
      {"Insurance Expense Mult.", 0.003},
      {"Insurance Escalator", 0.02},
      {"Apply SGIP Incentive (Y/N)?", "N"},
      {"Storage Incentive Amount ($/WhAC)", 0.25},
      {"Generation Incentive Amount ($/WAC)", 0.0},
      {"Incentive Payment Mechanism", "Upfront"},
      {"Sell RECs (Y/N)?", "N"},
      {"REC Price ($/kWh)", 0.01},
      {"REC Price Escalator (%/yr)", 0.02},
      {"Weighted Average Cost of Capital", 0.07},
      {"Utility Discount Rate", 0.075},
      {"Societal Discount Rate", 0.03},
  };
  for (const auto& [name, value] : kCommon)
    if (header == name) return value;
  return {};
}

}  // namespace

void BuildBatchInputs(ModelBuilder& model, int runs, int life) {
  std::vector<std::string> headers = {"RunID", "Load Shape ID", "Utility",
                                      "IOU Baseline Territory / Climate Zone", "Sector"};
  for (const InputsTransfer& transfer : kInputsTab) headers.push_back(transfer.header);
  headers.push_back("Weather File Name");
  for (int n = 1; n <= 31; ++n) headers.push_back("preRate_" + std::to_string(n));
  for (int n = 1; n <= 31; ++n) headers.push_back("postRate_" + std::to_string(n));

  host::Block block(1);
  for (const std::string& header : headers) block[0].push_back(header);
  for (const ExampleRun& run : kRuns) {
    if (runs > 0 && run.run_id > runs) break;
    std::vector<cells::Value> row;
    for (const std::string& header : headers) {
      if (header == "RunID") row.push_back(run.run_id);
      else if (header == "Load Shape ID") row.push_back(run.load_shape);
      else if (header == "Utility") row.push_back(run.utility);
      else if (header == "IOU Baseline Territory / Climate Zone") row.push_back(run.zone);
      else if (header == "Sector") row.push_back(run.sector);
      else if (header == "Weather File Name")
        row.push_back(*run.weather ? cells::Value(run.weather) : cells::Value());
      else if (header.rfind("preRate_", 0) == 0) row.push_back(run.pre_rate);
      else if (header.rfind("postRate_", 0) == 0) row.push_back(run.post_rate);
      else if (life > 0 && header == "NEM Generator Useful Life (Yrs)") row.push_back(life);
      else row.push_back(Transfer(header, run));
    }
    block.push_back(row);
  }
  model.SetBlock("batchInputs", "A1", block);
}

}  // namespace corvatel::model
