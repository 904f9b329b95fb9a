#include "run/single_case.h"

#include <filesystem>

#include "loads/load_frame.h"
#include "loads/profile_sheet.h"
#include "io/csv_writer.h"
#include "io/earlier_outputs.h"
#include "reports/report_workbook.h"
#include "run/annual_evaluation.h"
#include "run/case_charts.h"
#include "run/cell_reading.h"
#include "run/data_folder.h"
#include "run/model_cells.h"
#include "run/progress_report.h"
#include "run/rate_schedule.h"
#include "run/recalculation.h"
#include "run/run_audit.h"
#include "run/run_record.h"
#include "valuation/avoided_cost.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// The program reads the captured table's data rows counted from 0 after the header: row 24
// is the model's row 69, row 26 its row 71.
constexpr size_t kNemCostsRow = 1 + 24, kNemCostsColumn = 3;
constexpr size_t kTotalRow = 1 + 26, kTotalColumn = 4;

double Number(const cells::Value& value, const std::string& what) {
  if (!value.is_number())
    throw InputError(what + " holds " + host::Describe(value) + "; expected a number");
  return value.number();
}

}  // namespace

host::Block AdjustedCostOfService(const host::Block& captured, double Yr1_NEM_Costs,
                                  const cells::Value& Yr1COS_Pre) {
  host::Block table = captured;
  if (table.size() <= kTotalRow || table[kNemCostsRow].size() <= kNemCostsColumn ||
      table[kTotalRow].size() <= kTotalColumn)
    throw std::logic_error("the cost-of-service capture is smaller than byMonthCoS A44:P71");
  table[kNemCostsRow][kNemCostsColumn] = 0;
  table[kTotalRow][kTotalColumn] =
      Number(Yr1COS_Pre, "byMonthCoS!E71 (year 1 of the Pre pass)") - Yr1_NEM_Costs;
  return table;
}

CaseSummary RunSingleCase(RunContext& context, std::ostream& out) {
  context.progress.unit = "the single case \"" + context.CaseDesc + "\"";
  context.progress.step = "preparing the Pre pass";
  RateSchedule schedule = ParseRateSchedule(context.rate_schedule_block, context.nYear);
  LoadFrame load =
      JoinLoadShape(context.BackBone, context.InputData, context.LoadID, context.load_shape_file);
  std::vector<PassYear> pre_years = PreYears(schedule, context.nYear);
  std::vector<PassYear> post_years = PostYears(schedule, context.nYear);
  ImpactsTables impacts;

  ACdata prices = AvoidedCost(context.data_folder_rev, context.Utility, context.CZ, context.year,
                              context.nYear);
  // Every input file is read and checked before the first write to the model, so that a
  // missing or broken weather or module file costs no Pre pass.
  context.progress.step = "reading the generator's input files";
  GenerationTable generation = BuildGenerationTable(context, prices);
  // Audited, the single case is computed in the office too from its first write to its last.
  if (context.audit) context.audit->Begin("the single case \"" + context.CaseDesc + "\"", true);
  HoldCalculation(context);
  context.progress.step = "preparing the Pre pass";
  WriteAvoidCosts(*context.wksAC, prices);

  // Pre pass.
  host::Block pre = OutPreData(load);
  SetProfileSize(context.nRow, context.nHeader, pre);
  InputLoad(*context.wksLoad, context.nRow, context.nHeader, pre);
  using namespace model_cells;
  SingleCaseCaptures captures;
  const size_t steps = pre_years.size() + post_years.size();
  size_t step = 0;
  auto report = [&](const char* pass, const PassYear& year) {
    if (context.report)
      context.report->Step("Single case \"" + context.CaseDesc + "\"",
                           std::string(pass) + ", year " + std::to_string(year.Y) + " of " +
                               std::to_string(context.nYear),
                           step++, steps);
  };
  PrePass(context, impacts, pre_years,
          {[&](const PassYear& year) {
             report("Pre pass", year);
             out << "LoadID & PreRate & Year: " << context.LoadID << "  " << year.rate << "  "
                 << year.Y << std::endl;
           },
           [&](const PassYear& year) {
             if (year.Y == 1) {
               captures.Yr1_NEM_Costs =
                   Number(context.wksCoS->ReadCell(kNemCosts.cells),
                          CellLabel(*context.wksCoS, kNemCosts));
               captures.Yr1COS_Pre = context.wksCoS->ReadCell(kCostOfServiceTotal.cells);
               Number(captures.Yr1COS_Pre, CellLabel(*context.wksCoS, kCostOfServiceTotal));
               captures.CalcPreTab1 = context.wksCalc->Read(kBillTable.cells);
               captures.CoSPreTab1 = context.wksCoS->Read(kCostOfServiceTable.cells);
             }
             if (year.Y == context.nYear)
               captures.CalcPreTab20 = context.wksCalc->Read(kBillTable.cells);
           }});

  // Generation and the Post pass.
  context.progress.step = "preparing the Post pass";
  AssignSeasons(context.BackBone, context.Utility);
  PostFrame frame = AssemblePostFrame(context, load, context.LoadID, generation);
  host::Block post_profile = PostProfileBlock(frame, load);
  InputLoad(*context.wksLoad, context.nRow, context.nHeader, post_profile);
  PostPass(context, impacts, frame, generation, post_years,
           {[&](const PassYear& year) {
              report("Post pass", year);
              out << "LoadID & PostRate & Year & Tech: " << context.LoadID << "  " << year.rate
                  << "  " << year.Y << "  " << context.technology.Tech << std::endl;
            },
            [&](const PassYear& year) {
              if (year.Y == 1) {
                captures.CalcPostTab1 = context.wksCalc->Read(kBillTable.cells);
                captures.CoSPostTab1 = context.wksCoS->Read(kCostOfServiceTable.cells);
              }
              if (year.Y == context.nYear)
                captures.CalcPostTab20 = context.wksCalc->Read(kBillTable.cells);
            }});
  FinaliseAndTransfer(context, impacts);
  if (context.audit) context.audit_result = context.audit->End();

  // The model copy, then the model closed unsaved and the host ended.
  fs::path copy = fs::path(context.data_folder) / kModelOutputFolder /
                  (context.CaseDesc + "_Model_output_" + context.TimeOut + ".xlsm");
  fs::path reports = fs::path(context.data_folder_rev).make_preferred();
  fs::path bill_path =
      reports / kBillOutputFolder / BillReportName(context.CaseDesc, context.TimeOut);
  fs::path cos_path = reports / kCosOutputFolder / CosReportName(context.CaseDesc, context.TimeOut);
  fs::path charts_path =
      reports / kBillOutputFolder / (context.CaseDesc + "_Charts_" + context.TimeOut + ".xlsx");
  fs::path results_path =
      reports / kBillOutputFolder / (context.CaseDesc + "_Results_" + context.TimeOut + ".csv");
  context.earlier_outputs = EarlierOutputs(
      {copy, bill_path, cos_path, charts_path, SingleCaseRecordPath(context), results_path});
  const EarlierOutputs& earlier = context.earlier_outputs;
  auto kept = [&](const fs::path& path) {
    if (std::string line = earlier.Line(path); !line.empty()) out << line << std::endl;
  };
  context.progress.step = "saving the model copy";
  RestoreCalculation(context);
  // The office writes the copy itself: the earlier one steps aside first, and comes back where
  // the office fails.
  WriteKeepingEarlier(copy, earlier.KeptName(copy),
                      [&] { context.wbkCacl->SaveAs(copy.string()); });
  kept(copy);
  context.progress.step = "closing the model";
  context.wbkCacl->Close();
  context.ExcelApp->Quit();
  context.progress.step = "writing the bill and cost-of-service reports";

  ReportWorkbook bills(bill_path);
  bills.KeepEarlierAs(earlier.KeptName(bill_path));
  bills.OutSheet(toDF(captures.CalcPreTab1), "CalcPreTab1");
  bills.OutSheet(toDF(captures.CalcPreTab20), "CalcPreTabLast");
  bills.OutSheet(toDF(captures.CalcPostTab1), "CalcPostTab1");
  bills.OutSheet(toDF(captures.CalcPostTab20), "CalcPostTabLast");
  bills.Save();
  kept(bill_path);

  ReportWorkbook cost(cos_path);
  cost.KeepEarlierAs(earlier.KeptName(cos_path));
  cost.OutSheet2(
      toDF(AdjustedCostOfService(captures.CoSPreTab1, captures.Yr1_NEM_Costs, captures.Yr1COS_Pre)),
      "CoSPreTab1");
  cost.OutSheet2(toDF(captures.CoSPostTab1), "CoSPostTab1");
  cost.Save();
  kept(cos_path);

  context.progress.step = "writing the charts workbook";
  WriteChartsWorkbook(charts_path, SingleCaseCharts(captures, impacts, post_profile, context.nYear),
                      earlier.KeptName(charts_path));
  kept(charts_path);

  // Its earlier file is kept with the others, without a line: the console keeps the lines it had.
  context.progress.step = "writing the annual results";
  WriteCsvFile(results_path, "the annual results", CaseResultsHeader(),
               CaseResultsRows(impacts, pre_years, post_years, context.nYear),
               earlier.KeptName(results_path));
  return {context.CaseDesc, context.nYear, impacts, std::nullopt,
          {copy, bill_path, cos_path, charts_path, results_path}};
}

}  // namespace corvatel
