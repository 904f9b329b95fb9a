// The byMonthBills sheet: the monthly bill of the hourly profile on the rate in E4, in year
// number E6. Energy is netted within each TOU period and month (net energy metering): a
// period's net import is charged at its price, a net export credited at the same price or at
// the rate's export credit. The customer charge is added and the minimum bill applied per
// month; prices and charges escalate by the retail escalator from year 1. F126 is the year's
// bill.
#include "model/rates.h"
#include "model/sheets.h"

namespace corvatel::model {
namespace {

const std::string kSheet = "byMonthBills";
const std::string kProfile = "$HourlyProfile.";

// SUMIFS of an hourly profile column over the hours of the month in column B of `row`.
std::string MonthSum(const std::string& column, int row, const std::string& period = "") {
  std::string formula = "=SUMIFS(" + kProfile + "$" + column + "$6:$" + column + "$8765;" +
                        kProfile + "$D$6:$D$8765;$B" + std::to_string(row);
  if (!period.empty()) formula += ";" + kProfile + "$M$6:$M$8765;\"" + period + "\"";
  return formula + ")";
}

void RateParameters(ModelBuilder& model) {
  model.Set(kSheet, "B2", "Monthly bill of the hourly profile");
  model.Labelled(kSheet, "C4", "Rate", "E4", "E-TOU-C");
  model.Labelled(kSheet, "C5", "Interval length (minutes)", "D5", 60);
  model.Labelled(kSheet, "C6", "Year number", "E6", 1);
  model.Set(kSheet, "B8", "Rate parameters (Lookups rate table)");
  model.Set(kSheet, "C9", "Row of the rate in the rate table (exact name)");
  // EXACT's booleans made numbers before SUMPRODUCT adds them: Excel's SUMPRODUCT counts
  // booleans as 0 ("treats array entries that are not numeric as if they were zeros"), where
  // LibreOffice counts TRUE as 1, so without it Excel would find no rate.
  model.Formula(kSheet, "E9",
                "=IF(SUMPRODUCT(EXACT($Lookups.$B$5:$B$40;$E$4)*1)=0;NA();"
                "SUMPRODUCT(EXACT($Lookups.$B$5:$B$40;$E$4)*(ROW($Lookups.$B$5:$B$40)-4)))");
  model.Set(kSheet, "C10", "Customer charge ($/month)");
  model.Formula(kSheet, "E10", "=INDEX($Lookups.$E$5:$E$40;$E$9)*$E$13");
  model.Set(kSheet, "C11", "Minimum bill ($/month)");
  model.Formula(kSheet, "E11", "=INDEX($Lookups.$F$5:$F$40;$E$9)*$E$13");
  model.Set(kSheet, "C12", "Export credit ($/kWh; empty = retail netting)");
  model.Formula(kSheet, "E12",
                "=IF(INDEX($Lookups.$G$5:$G$40;$E$9)=\"\";\"\";"
                "INDEX($Lookups.$G$5:$G$40;$E$9)*$E$13)");
  model.Set(kSheet, "C13", "Escalation factor (retail escalator, Inputs C12)");
  model.Formula(kSheet, "E13", "=(1+N($Inputs.$C$12))^($E$6-1)");
  model.Set(kSheet, "C14", "Load year (first date of the profile)");
  model.Formula(kSheet, "E14", "=IFERROR(VALUE(RIGHT($HourlyProfile.$B$6;4));0)");
  model.Set(kSheet, "C15", "Calendar year of the year number");
  model.Formula(kSheet, "E15", "=$E$14+$E$6-1");

  // Escalated prices by season (rows 18-20) and period (columns D-G).
  model.SetBlock(kSheet, "C17", {{"Season", "On", "Mid", "Off", "SuperOff"}});
  for (int season = 0; season < 3; ++season) {
    int row = 18 + season;
    model.Set(kSheet, Cell(row, 3), kSeasons[season]);
    for (int period = 0; period < 4; ++period)
      model.Formula(kSheet, Cell(row, 4 + period),
                    "=INDEX($Lookups.$H$5:$S$40;$E$9;" + std::to_string(season * 4 + period + 1) +
                        ")*$E$13");
  }
}

// The period of every hour of the day for the rate in E4, by season and day type, from the
// Rates_Hours grid. A period other than On, Mid and SuperOff (or none) bills as Off.
void PeriodGrid(ModelBuilder& model) {
  model.Set(kSheet, "B22", "TOU period of the rate by season, day type and hour");
  model.Set(kSheet, "C22", "Season");
  model.Set(kSheet, "D22", "Day type");
  host::Block hours(1, std::vector<cells::Value>(24));
  for (int hour = 0; hour < 24; ++hour) hours[0][hour] = hour;
  model.SetBlock(kSheet, "E22", hours);
  int row = 23;
  for (const char* season : kSeasons)
    for (const char* day : kDayTypes) {
      model.Set(kSheet, Cell(row, 3), season);
      model.Set(kSheet, Cell(row, 4), day);
      ++row;
    }
  std::string raw =
      "IFERROR(INDEX($Rates_Hours.$G$3:$AD$1000;MATCH($E$4&\"|\"&$C23&\"|\"&$D23;"
      "$Rates_Hours.$AE$3:$AE$1000;0);E$22+1)&\"\";\"\")";
  std::string formula = "=IF(OR(" + raw + "=\"On\";" + raw + "=\"Mid\";" + raw +
                        "=\"SuperOff\");" + raw + ";\"Off\")";
  for (int column = 5; column <= 28; ++column) {
    std::string shifted = formula;
    // Relative references of the first column: the hour header moves with the column.
    std::string from = "E$22", to = cells::ColumnLetters(column) + "$22";
    for (size_t at = shifted.find(from); at != std::string::npos; at = shifted.find(from, at + to.size()))
      shifted.replace(at, from.size(), to);
    model.Formula(kSheet, Cell(23, column), shifted, 9);
  }
}

// Rows 35-46: per month the net energy and charge of each period and the month's sums.
void MonthlyNetting(ModelBuilder& model) {
  model.Set(kSheet, "B33", "Monthly netting by TOU period");
  model.SetBlock(kSheet, "B34",
                 {{"Month", "Season", "Net On (kWh)", "Net Mid (kWh)", "Net Off (kWh)",
                   "Net SuperOff (kWh)", "Price On ($/kWh)", "Price Mid ($/kWh)",
                   "Price Off ($/kWh)", "Price SuperOff ($/kWh)", "Charge On ($)",
                   "Charge Mid ($)", "Charge Off ($)", "Charge SuperOff ($)",
                   "Consumption (kWh)", "Generation (kWh)", "Storage (kWh)", "Exported (kWh)",
                   "Net (kWh)"}});
  for (int month = 1; month <= 12; ++month) {
    int row = 34 + month;
    std::string r = std::to_string(row);
    model.Set(kSheet, "B" + r, month);
    model.Formula(kSheet, "C" + r,
                  "=IF(AND(EXACT($Inputs.$C$8;\"SDG&E\");OR($B" + r + "=3;$B" + r +
                      "=4));\"MarchApril\";IF(AND($B" + r + ">=6;$B" + r +
                      "<=10);\"Summer\";\"Winter\"))");
    for (int period = 0; period < 4; ++period) {
      std::string net = Cell(row, 4 + period), price = Cell(row, 8 + period);
      model.Formula(kSheet, net, MonthSum("J", row, kPeriods[period]));
      model.Formula(kSheet, price,
                    "=INDEX($D$18:$G$20;MATCH($C" + r + ";$C$18:$C$20;0);" +
                        std::to_string(period + 1) + ")");
      model.Formula(kSheet, Cell(row, 12 + period),
                    "=IF(" + net + ">0;" + net + "*" + price + ";" + net + "*IF($E$12=\"\";" +
                        price + ";$E$12))");
    }
    model.Formula(kSheet, "P" + r, MonthSum("G", row));
    model.Formula(kSheet, "Q" + r, MonthSum("H", row));
    model.Formula(kSheet, "R" + r, MonthSum("I", row));
    model.Formula(kSheet, "S" + r, MonthSum("O", row));
    model.Formula(kSheet, "T" + r, MonthSum("J", row));
  }
}

// The bill table B104:P126 the program captures, and F126, the year's bill.
void BillTable(ModelBuilder& model) {
  model.SetBlock(kSheet, "B104",
                 {{"Month", "Season", "Days", "Consumption (kWh)", "Total Bill ($)",
                   "Generation (kWh)", "Net Energy (kWh)", "Exported (kWh)",
                   "On-Peak Charge ($)", "Mid-Peak Charge ($)", "Off-Peak Charge ($)",
                   "Super Off-Peak Charge ($)", "Customer Charge ($)",
                   "Minimum Bill Adjustment ($)", "Bill Before Minimum ($)"}});
  for (int month = 1; month <= 12; ++month) {
    int row = 104 + month;
    std::string r = std::to_string(row), m = std::to_string(34 + month);
    model.Formula(kSheet, "B" + r, "=$B$" + m);
    model.Formula(kSheet, "C" + r, "=$C$" + m);
    model.Formula(kSheet, "D" + r, "=IFERROR(DAY(DATE($E$14;$B" + r + "+1;1)-1);0)");
    model.Formula(kSheet, "E" + r, "=$P$" + m);
    model.Formula(kSheet, "F" + r, "=P" + r + "+O" + r);
    model.Formula(kSheet, "G" + r, "=$Q$" + m);
    model.Formula(kSheet, "H" + r, "=$T$" + m);
    model.Formula(kSheet, "I" + r, "=$S$" + m);
    model.Formula(kSheet, "J" + r, "=$L$" + m);
    model.Formula(kSheet, "K" + r, "=$M$" + m);
    model.Formula(kSheet, "L" + r, "=$N$" + m);
    model.Formula(kSheet, "M" + r, "=$O$" + m);
    model.Formula(kSheet, "N" + r, "=$E$10");
    model.Formula(kSheet, "O" + r, "=MAX(0;$E$11-P" + r + ")");
    model.Formula(kSheet, "P" + r, "=N" + r + "+SUM(J" + r + ":M" + r + ")");
  }
  for (int season = 0; season < 3; ++season) {
    int row = 118 + season;
    std::string r = std::to_string(row);
    model.Set(kSheet, "B" + r, std::string(kSeasons[season]) + " subtotal");
    model.Set(kSheet, "C" + r, kSeasons[season]);
    for (int column = 4; column <= 16; ++column) {
      std::string letters = cells::ColumnLetters(column);
      model.Formula(kSheet, Cell(row, column),
                    "=SUMIF($C$105:$C$116;$C" + r + ";" + letters + "$105:" + letters + "$116)");
    }
  }
  model.Set(kSheet, "B121", "Rate");
  model.Formula(kSheet, "C121", "=$E$4");
  model.Set(kSheet, "B122", "Year number");
  model.Formula(kSheet, "C122", "=$E$6");
  model.Set(kSheet, "B123", "Calendar year");
  model.Formula(kSheet, "C123", "=$E$15");
  model.Set(kSheet, "B124", "Escalation factor");
  model.Formula(kSheet, "C124", "=$E$13");
  model.Set(kSheet, "B125", "Export credit rule");
  model.Formula(kSheet, "C125",
                "=IF($E$12=\"\";\"Retail netting\";\"Credit of \"&TEXT($E$12;\"0.0000\")&\" $/kWh\")");
  model.Set(kSheet, "B126", "Total");
  for (int column = 4; column <= 16; ++column) {
    std::string letters = cells::ColumnLetters(column);
    model.Formula(kSheet, Cell(126, column), "=SUM(" + letters + "105:" + letters + "116)");
  }
}

}  // namespace

void BuildBills(ModelBuilder& model) {
  RateParameters(model);
  PeriodGrid(model);
  MonthlyNetting(model);
  BillTable(model);
}

}  // namespace corvatel::model
