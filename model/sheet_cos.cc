// The byMonthCoS sheet: what it costs the utility to serve the customer's net load, month by
// month, valued at the hourly avoided costs of the calendar year (AvoidCosts), plus
// distribution and customer-service costs and the year's NEM program costs. D69 holds the
// NEM program costs, E71 the total cost of service.
#include "model/rates.h"
#include "model/sheets.h"

namespace corvatel::model {
namespace {

const std::string kSheet = "byMonthCoS";

std::string MonthSum(const std::string& column, const std::string& row,
                     const std::string& period = "") {
  std::string formula = "=SUMIFS($HourlyProfile.$" + column + "$6:$" + column +
                        "$8765;$HourlyProfile.$D$6:$D$8765;$A" + row;
  if (!period.empty()) formula += ";$HourlyProfile.$M$6:$M$8765;\"" + period + "\"";
  return formula + ")";
}

}  // namespace

void BuildCostOfService(ModelBuilder& model) {
  model.Set(kSheet, "B1", "Cost of service of the customer's net load");
  model.Set(kSheet, "C3", "Avoided-cost column (AvoidCosts) of the calendar year");
  model.Formula(kSheet, "D3",
                "=IFERROR(MATCH(TEXT($byMonthBills.$E$15;\"0\");$AvoidCosts.$B$1:$AZ$1;0);"
                "MATCH($byMonthBills.$E$15;$AvoidCosts.$B$1:$AZ$1;0))");
  model.Set(kSheet, "C4", "Customer service cost ($/month, escalated)");
  model.Formula(kSheet, "D4", "=$Lookups.$X$4*$byMonthBills.$E$13");
  model.Set(kSheet, "C5", "Distribution capacity cost ($/kWh delivered on-peak, escalated)");
  model.Formula(kSheet, "D5", "=$Lookups.$X$5*$byMonthBills.$E$13");

  model.SetBlock(kSheet, "A44",
                 {{"Month", "Season", "Days", "Delivered (kWh)", "Cost of Service ($)",
                   "Energy Cost ($)", "Exported (kWh)", "Export Value ($)",
                   "On-Peak Delivered (kWh)", "Distribution Cost ($)", "Customer Service ($)",
                   "Avg. Avoided Cost ($/kWh)", "Consumption (kWh)", "Generation (kWh)",
                   "Storage (kWh)", "Net Energy (kWh)"}});
  for (int month = 1; month <= 12; ++month) {
    std::string r = std::to_string(44 + month), bill = std::to_string(104 + month);
    model.Set(kSheet, "A" + r, month);
    model.Formula(kSheet, "B" + r, "=$byMonthBills.$C$" + bill);
    model.Formula(kSheet, "C" + r, "=$byMonthBills.$D$" + bill);
    model.Formula(kSheet, "D" + r, MonthSum("N", r));
    model.Formula(kSheet, "E" + r, "=F" + r + "-H" + r + "+J" + r + "+K" + r);
    model.Formula(kSheet, "F" + r, MonthSum("Q", r));
    model.Formula(kSheet, "G" + r, MonthSum("O", r));
    model.Formula(kSheet, "H" + r, MonthSum("R", r));
    model.Formula(kSheet, "I" + r, MonthSum("N", r, "On"));
    model.Formula(kSheet, "J" + r, "=I" + r + "*$D$5");
    model.Formula(kSheet, "K" + r, "=$D$4");
    model.Formula(kSheet, "L" + r, "=IF(D" + r + "=0;0;F" + r + "/D" + r + ")");
    model.Formula(kSheet, "M" + r, MonthSum("G", r));
    model.Formula(kSheet, "N" + r, MonthSum("H", r));
    model.Formula(kSheet, "O" + r, MonthSum("I", r));
    model.Formula(kSheet, "P" + r, MonthSum("J", r));
  }
  for (int season = 0; season < 3; ++season) {
    std::string r = std::to_string(58 + season);
    model.Set(kSheet, "A" + r, std::string(kSeasons[season]) + " subtotal");
    model.Set(kSheet, "B" + r, kSeasons[season]);
    for (int column = 3; column <= 16; ++column) {
      if (column == 12) continue;  // an average does not add up
      std::string letters = cells::ColumnLetters(column);
      model.Formula(kSheet, letters + r,
                    "=SUMIF($B$45:$B$56;$B" + r + ";" + letters + "$45:" + letters + "$56)");
    }
  }
  model.Set(kSheet, "A62", "Calendar year");
  model.Formula(kSheet, "B62", "=$byMonthBills.$E$15");
  model.Set(kSheet, "A63", "Year number");
  model.Formula(kSheet, "B63", "=$byMonthBills.$E$6");

  // The NEM program's costs of the year: the one-time costs in year 1, the ongoing costs
  // escalated every year.
  model.Set(kSheet, "A69", "NEM Program Costs");
  model.Formula(kSheet, "D69",
                "=IF($byMonthBills.$E$6=1;N($Inputs.$H$5)*N($Inputs.$C$23)+N($Inputs.$H$6);0)"
                "+N($Inputs.$H$7)*(1+N($Inputs.$H$8))^($byMonthBills.$E$6-1)");
  model.Formula(kSheet, "E69", "=$D$69");
  model.Set(kSheet, "A71", "Total");
  for (int column = 3; column <= 16; ++column) {
    if (column == 12) continue;
    std::string letters = cells::ColumnLetters(column);
    model.Formula(kSheet, letters + "71", "=SUM(" + letters + "45:" + letters + "56)");
  }
  model.Formula(kSheet, "E71", "=SUM(E45:E56)+E69");
}

}  // namespace corvatel::model
