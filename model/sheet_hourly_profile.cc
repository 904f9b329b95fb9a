// The HourlyProfile sheet: the program writes the hourly load, generation and storage into
// A5:I8765; the columns to the right derive, hour by hour, what the bill and cost-of-service
// sheets sum: the net load, the season and day type, the TOU period of the rate in
// byMonthBills!E4, imports and exports, and the avoided cost of the calendar year.
#include "model/sheets.h"

namespace corvatel::model {

namespace {
constexpr int kHours = 8760;
}

void BuildHourlyProfile(ModelBuilder& model) {
  const std::string sheet = "HourlyProfile";
  model.Set(sheet, "A2", "Hourly profile: the program writes A5:I8765; J to R are computed");
  model.SetBlock(sheet, "A5",
                 {{"LoadID", "Date", "Hour_num", "Month", "Day", "Consumption_kW",
                   "Consumption_kWh", "NEM_kWh", "Storage_kWh", "Net Load (kWh)",
                   "Season Index", "Day Type Index", "Period", "Import (kWh)", "Export (kWh)",
                   "Avoided Cost ($/kWh)", "Import Cost ($)", "Export Value ($)"}});
  // Net load seen by the meter: load, less generation, plus the battery's flow (charging is
  // positive, discharging negative).
  model.Formula(sheet, "J6", "=N($G6)-N($H6)+N($I6)", kHours);
  // 1 Summer, 2 Winter, 3 MarchApril (SDG&E only; the utility is compared exactly).
  model.Formula(sheet, "K6",
                "=IF(AND(EXACT($Inputs.$C$8;\"SDG&E\");OR($D6=3;$D6=4));3;"
                "IF(AND($D6>=6;$D6<=10);1;2))",
                kHours);
  // 1 Weekday, 2 Weekend, 3 Holiday (the list on Lookups, compared as date texts).
  model.Formula(sheet, "L6",
                "=IF(ISNUMBER(MATCH($B6;$Lookups.$U$5:$U$12;0));3;"
                "IF(IFERROR(WEEKDAY(DATE(VALUE(RIGHT($B6;4));VALUE(LEFT($B6;2));"
                "VALUE(MID($B6;4;2)));2);1)<=5;1;2))",
                kHours);
  model.Formula(sheet, "M6", "=INDEX($byMonthBills.$E$23:$AB$31;($K6-1)*3+$L6;N($C6)+1)", kHours);
  model.Formula(sheet, "N6", "=MAX($J6;0)", kHours);
  model.Formula(sheet, "O6", "=MAX(-$J6;0)", kHours);
  // An avoided-cost column missing for the calendar year shows as #N/A in every hour, and so
  // in the cost of service, rather than as a cost of zero. Each hour looks only at its own row
  // of AvoidCosts (row r - 4): a formula over the whole block would make LibreOffice notify
  // 8760 formulas of every price written, which takes the block write from 0.1 s to 40 s.
  model.Formula(sheet, "P6",
                "=IF(ISNA($byMonthCoS.$D$3);NA();N(INDEX($AvoidCosts.$B2:$AZ2;1;"
                "$byMonthCoS.$D$3)))",
                kHours);
  model.Formula(sheet, "Q6", "=$N6*$P6", kHours);
  model.Formula(sheet, "R6", "=$O6*$P6", kHours);
}

void BuildAvoidCosts(ModelBuilder& model) {
  host::Block hours(kHours + 1, std::vector<cells::Value>(1));
  hours[0][0] = "Hour";
  for (int k = 0; k < kHours; ++k) hours[k + 1][0] = k;
  model.SetBlock("AvoidCosts", "A1", hours);
}

}  // namespace corvatel::model
