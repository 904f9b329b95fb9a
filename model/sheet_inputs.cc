// The Inputs sheet: the case the example model opens with. Every value has its label beside
// it; the cells the batch run transfers carry the batch column's header as their label.
#include <map>

#include "model/sheets.h"
#include "run/inputs_tab.h"

namespace corvatel::model {
namespace {

// The example case's value of each transferred cell.
const std::map<std::string, cells::Value>& TransferDefaults() {
  static const std::map<std::string, cells::Value> values = {
      {"C11", "Standard"},      // customer fuel mix (informational)
      {"C12", 0.03},            // retail rate escalator per year
      {"C13", "N"},             // served by a CCA?
      {"D13", 0.0},             // CCA share
      {"H5", 25.0},             // one-time NEM costs, $/kW DC
      {"H6", 150.0},            // one-time NEM costs, $/customer
      {"H7", 20.0},             // ongoing NEM costs, $/yr
      {"H8", 0.02},             // their escalator
      {"C23", 5.0},             // generator size, kW DC
      {"C24", 3000.0},          // upfront cost, $/kW DC
      {"C25", 20},              // useful life, years
      {"C26", 0.1},             // partial replacement, fraction of the upfront cost
      {"C27", 12},              // partial replacement year
      {"C28", 0.005},           // degradation per year
      {"C29", 20.0},            // O&M, $/kW DC-yr
      {"C30", 0.02},            // O&M escalator
      {"C34", 13.5},            // storage, kWh
      {"C35", 5.0},             // storage inverter, kW
      {"C36", 0.9},             // round-trip efficiency
      {"C37", 800.0},           // storage upfront cost, $/kWh
      {"C38", "No"},            // storage export allowed?
      {"C39", "Self Consumption"},
      {"G22", 20.0},            // tilt
      {"G23", 180.0},           // azimuth, south
      {"G26", 0.85},            // fuel cell capacity factor
      {"G33", 30.0},            // hub height, m
      {"K30", 1.0},             // share financed with equity
      {"K32", 0},               // years of debt service in the reserve fund
      {"K33", 0.06},            // cost of debt
      {"K35", 0.003},           // insurance, fraction of capital per year
      {"K36", 0.02},            // insurance escalator
      {"O22", "N"},             // apply SGIP incentive?
      {"O23", 0.25},            // storage incentive, $/Wh
      {"O24", 0.0},             // generation incentive, $/W
      {"O25", "Upfront"},       // incentive payment mechanism
      {"O28", "N"},             // sell RECs?
      {"O29", 0.01},            // REC price, $/kWh
      {"O30", 0.02},            // REC price escalator
      {"O33", 0.07},            // weighted average cost of capital
      {"O34", 0.075},           // utility discount rate
      {"O35", 0.03},            // societal discount rate
  };
  return values;
}

// The cell left of `a1` holds its label (D13's label goes right of it, C13 being a value).
std::string LabelCell(const std::string& a1) {
  cells::RangeAddress cell = cells::RangeAddress::Parse(a1);
  int column = a1 == "D13" ? cell.first_column + 1 : cell.first_column - 1;
  return Cell(cell.first_row, column);
}

}  // namespace

void BuildInputs(ModelBuilder& model, const ModelOptions& options) {
  const std::string sheet = "Inputs";
  model.Set(sheet, "B2", "Case inputs");
  model.Labelled(sheet, "B5", "Load ID", "C5", "RES_01");
  model.Labelled(sheet, "K5", "Case description", "L5", "RES_01 " + options.tech);
  model.Labelled(sheet, "N5", "Weather file", "O5", "SYN_SanJose_2019.csv");
  model.Labelled(sheet, "B8", "Utility", "C8", "PG&E");
  model.Labelled(sheet, "B9", "IOU Baseline Territory / Climate Zone", "C9", "Territory X, CZ 04");
  model.Labelled(sheet, "B10", "Sector", "C10", "Residential");

  for (const InputsTransfer& transfer : kInputsTab) {
    std::string cell = transfer.cell;
    cells::Value value = cell == "C22" ? cells::Value(options.tech)
                                          : TransferDefaults().at(cell);
    model.Labelled(sheet, LabelCell(cell), transfer.header, cell, value);
  }

  // The rate schedule: the year number of each of the 31 slots, then the rate of each pass.
  host::Block schedule(3, std::vector<cells::Value>(32));
  schedule[0][0] = "Year";
  schedule[1][0] = "Non-DER Baseline Rate";
  schedule[2][0] = "NEM DER Rate";
  for (int year = 1; year <= 31; ++year) {
    schedule[0][year] = year;
    schedule[1][year] = "E-TOU-C";
    schedule[2][year] = "E-TOU-C";
  }
  model.SetBlock(sheet, "B16", schedule);
  model.Set(sheet, "B15", "Rate schedule (year slots C to AG)");
}

}  // namespace corvatel::model
