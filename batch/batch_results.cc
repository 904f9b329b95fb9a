#include "batch/batch_results.h"

#include "batch/batch_text.h"

namespace corvatel {

const std::array<BatchField, kBatchFieldCount> kBatchColumns = {{
    {"RunID", nullptr, "the run's RunID"},
    {"IRR", "M21", "ProFormaResults!M21"},
    {"MIRR", "M22", "ProFormaResults!M22"},
    {"PCT Ratio", "M23", "ProFormaResults!M23"},
    {"PA Ratio", "M24", "ProFormaResults!M24"},
    {"TRC Ratio", "M25", "ProFormaResults!M25"},
    {"sTRC Ratio", "M26", "ProFormaResults!M26"},
    {"RIM Ratio", "M27", "ProFormaResults!M27"},
    {"User Defined Ratio", "M28", "ProFormaResults!M28"},
    {"LCOE", "M29", "ProFormaResults!M29"},
    {"LCOE - PreTax", "M30", "ProFormaResults!M30"},
    {"Yr1COS_Pre", nullptr, "byMonthCoS!E71 less D69 after year 1 of the Pre pass"},
    {"Yr1COS_Post", nullptr, "byMonthCoS!E71 after year 1 of the Post pass"},
    {"Yr1_TotalBill_Pre", nullptr, "byMonthBills!F126 after year 1 of the Pre pass"},
    {"Yr1_TotalBill_Post", nullptr, "byMonthBills!F126 after year 1 of the Post pass"},
    {"PCT_benefit", "BH34", "ProFormaResults!BH34"},
    {"PCT_cost", "BI34", "ProFormaResults!BI34"},
    {"PA_benefit", "BJ34", "ProFormaResults!BJ34"},
    {"PA_cost", "BK34", "ProFormaResults!BK34"},
    {"TRC_benefit", "BL34", "ProFormaResults!BL34"},
    {"TRC_cost", "BM34", "ProFormaResults!BM34"},
    {"sTRC_benefit", "BN34", "ProFormaResults!BN34"},
    {"sTRC_cost", "BO34", "ProFormaResults!BO34"},
    {"RIM_benefit", "BP34", "ProFormaResults!BP34"},
    {"RIM_cost", "BQ34", "ProFormaResults!BQ34"},
    {"UDT_benefit", "BR34", "ProFormaResults!BR34"},
    {"UDT_cost", "BS34", "ProFormaResults!BS34"},
    {"Yr1_TotalAvoidedCosts", "D43", "ProFormaResults!D43"},
    {"Yr1_TotalBillSavings", "D54", "ProFormaResults!D54"},
    {"Yr1_EnergyProduction", "D35", "ProFormaResults!D35"},
    {"Yr1_ElectricBillSavings", "D48", "ProFormaResults!D48"},
    {"Yr1_ElectricAvoidedCosts", "D40", "ProFormaResults!D40"},
    {"PCT_benefit_annualized", "BH37", "ProFormaResults!BH37"},
    {"PCT_cost_annualized", "BI37", "ProFormaResults!BI37"},
    {"PA_benefit_annualized", "BJ37", "ProFormaResults!BJ37"},
    {"PA_cost_annualized", "BK37", "ProFormaResults!BK37"},
    {"TRC_benefit_annualized", "BL37", "ProFormaResults!BL37"},
    {"TRC_cost_annualized", "BM37", "ProFormaResults!BM37"},
    {"sTRC_benefit_annualized", "BN37", "ProFormaResults!BN37"},
    {"sTRC_cost_annualized", "BO37", "ProFormaResults!BO37"},
    {"RIM_benefit_annualized", "BP37", "ProFormaResults!BP37"},
    {"RIM_cost_annualized", "BQ37", "ProFormaResults!BQ37"},
    {"UDT_benefit_annualized", "BR37", "ProFormaResults!BR37"},
    {"UDT_cost_annualized", "BS37", "ProFormaResults!BS37"},
    {"Annualized_kWh_PCT", "BH38", "ProFormaResults!BH38"},
    {"Annualized_kWh_PA", "BJ38", "ProFormaResults!BJ38"},
    {"Annualized_kWh_TRC", "BL38", "ProFormaResults!BL38"},
    {"Annualized_kWh_sTRC", "BN38", "ProFormaResults!BN38"},
    {"Annualized_kWh_RIM", "BP38", "ProFormaResults!BP38"},
    {"Annualized_kWh_UDT", "BR38", "ProFormaResults!BR38"},
    {"COE", "C153", "ProFormaResults!C153"},
    {"Bill_Savings_Per_Energy_Gen", "BH39", "ProFormaResults!BH39"},
    {"Avoided_Costs_Per_Energy_Gen", "BH40", "ProFormaResults!BH40"},
    {"Payback_Average", "M32", "ProFormaResults!M32"},
    {"Capacity_Factor", "M31", "ProFormaResults!M31"},
}};

std::vector<ModelCell> BatchHarvestCells() {
  std::vector<ModelCell> cells;
  for (const BatchField& field : kBatchColumns)
    if (field.harvest)
      cells.push_back({model_sheets::kProFormaResults, field.harvest, field.name, true, false});
  return cells;
}

std::vector<DroppedField> ConvertNumberFields(BatchResultRow& row) {
  std::vector<DroppedField> dropped;
  for (size_t field = kFirstNumberField; field < kBatchFieldCount; ++field) {
    cells::Value& value = row[field];
    if (!value.is_text()) continue;
    if (std::optional<double> number = DecimalNumber(value.text())) {
      value = *number;
    } else {
      dropped.push_back({field, value});
      value = cells::Value();
    }
  }
  return dropped;
}

ReportTable BatchResultsTable(const std::vector<BatchResultRow>& rows) {
  ReportTable table;
  for (const BatchField& field : kBatchColumns) table.columns.emplace_back(field.name);
  for (const BatchResultRow& row : rows) table.records.emplace_back(row.begin(), row.end());
  return table;
}

}  // namespace corvatel
