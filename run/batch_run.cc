#include "run/batch_run.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <new>

#include "loads/load_frame.h"
#include "loads/profile_sheet.h"
#include "reports/report_workbook.h"
#include "run/annual_evaluation.h"
#include "run/batch_results.h"
#include "run/batch_table.h"
#include "run/cell_reading.h"
#include "run/inputs_tab.h"
#include "run/recalculation.h"
#include "valuation/avoided_cost.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// Profile columns by position: F "Consumption_kW", H "NEM_kWh", I "Storage_kWh".
constexpr int kColumnF = 6, kColumnH = 8, kColumnI = 9;

// The hour rows of the profile sheet, 6 to 5 + nRow, from `first_column` to column I.
host::RangeAddress ProfileHours(const RunContext& context, int first_column) {
  return host::RangeAddress::FromCorners(6, first_column, 5 + context.nRow, kColumnI);
}

void SetTechnology(RunContext& context, const BatchRun& run) {
  const RunTechnology& t = run.technology;
  context.nYear = run.nYear;
  context.Tech = run.Tech;
  context.Section_DCkW = t.Section_DCkW;
  context.Tilt = t.Tilt;
  context.Azimuth = t.Azimuth;
  context.WXFileName = t.WXFileName;
  context.DegradRate = t.DegradRate;
  context.FuelCellCF = t.FuelCellCF;
  context.AESCapacitykWh = t.AESCapacitykWh;
  context.AESCapacitykW = t.AESCapacitykW;
  context.AESRte = t.AESRte;
  context.AESExport = t.AESExport;
  context.AESOperMode = t.AESOperMode;
  context.UpperHubHeight = t.UpperHubHeight;
}

// "batchInputs row 7 (RunID 12)", or without the RunID where the row has none.
std::string RunName(const BatchRun& run) {
  std::string name = std::string(kBatchSheet) + " row " + std::to_string(run.row->sheet_row);
  if (run.RunID) name += " (RunID " + *run.RunID + ")";
  return name;
}

// The reason no run of the case can be evaluated, or "" when its load can serve.
std::string LoadProblem(const RunContext& context, const BatchCase& c, const LoadFrame& load) {
  if (std::any_of(load.LoadID.begin(), load.LoadID.end(),
                  [](const std::string& id) { return !id.empty(); }))
    return "";
  return context.load_shape_file + " holds no record of the Load Shape ID \"" + c.LoadShapeID +
         "\" on an hour of " + std::to_string(context.year) +
         ", the load year (the latest year among all load shapes)";
}

void WriteBatchWorkbook(const fs::path& path, const std::vector<BatchResultRow>& rows) {
  ReportWorkbook book(path);
  book.OutSheet3(BatchResultsTable(rows), "Batch_output");
  book.Save();
}

// The avoided-cost tables read so far, the latest first. Every run of a case reads the file of
// the case's utility and zone, mostly for the same life, and cases of one utility and zone
// share it, so a table is read once and written to AvoidCosts by every run that needs it.
class AvoidedCostCache {
 public:
  std::shared_ptr<const ACdata> Get(const std::string& data_folder_rev, const std::string& Utility,
                                    const std::string& CZ, int year, int nYear) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->Utility != Utility || it->CZ != CZ || it->year != year || it->nYear != nYear)
        continue;
      Entry entry = *it;
      entries_.erase(it);
      entries_.push_front(entry);
      return entry.table;
    }
    auto table =
        std::make_shared<const ACdata>(AvoidedCost(data_folder_rev, Utility, CZ, year, nYear));
    entries_.push_front({Utility, CZ, year, nYear, table});
    if (entries_.size() > kEntries) entries_.pop_back();
    return table;
  }

 private:
  static constexpr size_t kEntries = 4;  // up to 4.3 MB each
  struct Entry {
    std::string Utility, CZ;
    int year, nYear;
    std::shared_ptr<const ACdata> table;
  };
  std::deque<Entry> entries_;
};

class Batch {
 public:
  Batch(RunContext& context, std::ostream& out, const BatchTable& table)
      : context_(context), out_(out), table_(table) {}

  // Evaluates every case; on a host failure saves the finished rows before passing it on.
  void Run(const BatchPlan& plan) {
    // A host that stops answering ends the program from another thread; this saves the rows.
    context_.progress.salvage = [this] { return SaveIncomplete(); };
    try {
      for (const BatchCase& c : plan.cases) RunCase(plan, c);
    } catch (const host::HostError& e) {
      context_.progress.salvage = nullptr;
      throw host::HostError(e.what() + SaveIncomplete());
    }
    context_.progress.salvage = nullptr;
    context_.progress.run.clear();
    context_.progress.unit.clear();
    if (!without_results_.empty()) {
      std::string rows;
      for (int row : without_results_) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
      out_ << "Runs without results: " << without_results_.size() << " of " << plan.runs.size()
           << " (" << kBatchSheet << " rows " << rows << ")" << std::endl;
    }
  }

  const std::vector<BatchResultRow>& results() const { return all_; }

 private:
  void RunCase(const BatchPlan& plan, const BatchCase& c) {
    bool any = std::any_of(c.runs.begin(), c.runs.end(),
                           [&](size_t r) { return plan.runs[r].problem.empty(); });
    context_.progress.unit = "case " + c.LoadShapeID;
    context_.progress.run.clear();
    context_.progress.step = "writing the case's load";
    std::string case_problem;
    LoadFrame load;
    if (any) {
      try {
        load = JoinLoadShape(context_.BackBone, context_.InputData, c.LoadShapeID,
                             context_.load_shape_file);
        case_problem = LoadProblem(context_, c, load);
      } catch (const std::runtime_error& e) {
        case_problem = e.what();
      }
    }
    if (any && case_problem.empty()) {
      HoldCalculation(context_);
      context_.progress.step = "writing the case's load";
      host::Sheet& inputs = *context_.wksInputs;
      inputs.Fill("C8", c.Utility);
      inputs.Fill("C9", c.UtilityArea);
      inputs.Fill("C10", c.Sector);
      context_.Utility = c.UtilityText;
      context_.UtilityArea = c.UtilityAreaText;
      context_.CZ = c.CZ;
      AssignSeasons(context_.BackBone, context_.Utility);
      // The case's only Pre-frame write; each run restores the Pre state by clearing H and I.
      host::Block pre = OutPreData(load);
      SetProfileSize(context_, pre);
      context_.wksLoad->Fill(ProfileHours(context_, kColumnF), 0);
      InputLoad(context_, pre);
    }

    for (size_t r : c.runs) {
      const BatchRun& run = plan.runs[r];
      BatchResultRow row;
      if (run.RunID) row[kRunIdField] = *run.RunID;
      std::string problem = run.problem.empty() ? case_problem : run.problem;
      context_.progress.run = RunName(run);
      context_.progress.step = "preparing the run";
      if (!problem.empty()) {
        out_ << RunName(run) << " not evaluated: " << problem << std::endl;
        without_results_.push_back(run.row->sheet_row);
      } else {
        try {
          EvaluateRun(c, load, run, row);
        } catch (const host::HostError&) {
          throw;
        } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception& e) {
          row = BatchResultRow();
          row[kRunIdField] = *run.RunID;
          out_ << RunName(run) << " failed: " << e.what() << std::endl;
          without_results_.push_back(run.row->sheet_row);
        }
      }
      for (const DroppedField& dropped : ConvertNumberFields(row))
        out_ << RunName(run) << ": " << kBatchColumns[dropped.field].name << " ("
             << kBatchColumns[dropped.field].source << ") holds " << host::Describe(dropped.value)
             << ", not a number; the batch workbook leaves it empty" << std::endl;
      all_.push_back(std::move(row));
    }
  }

  void EvaluateRun(const BatchCase& c, const LoadFrame& load, const BatchRun& run,
                   BatchResultRow& row) {
    // The run's files are read before its first workbook access, so that a missing or broken
    // file costs no recalculation.
    SetTechnology(context_, run);
    std::shared_ptr<const ACdata> table =
        avoided_costs_.Get(context_.data_folder_rev, c.UtilityText, c.CZ, context_.year, run.nYear);
    const ACdata& prices = *table;
    GenerationTable generation = BuildGenerationTable(context_, prices);
    PostFrame frame = AssemblePostFrame(context_, load, "", generation);

    WriteAvoidCosts(*context_.wksAC, prices);
    ImpactsTables impacts;
    InputsTab(run);

    out_ << *run.RunID << ". PreLoad:  Case " << c.LoadShapeID << " & " << run.nYear
         << " projected years" << std::endl;
    context_.wksLoad->Fill(ProfileHours(context_, kColumnH), 0);
    PrePass(context_, impacts, run.pre_years, {nullptr, [&](const PassYear& year) {
                                                 if (year.Y == 1) PreCaptures(row);
                                               }});

    context_.progress.step = "writing the Post profile";
    context_.wksLoad->Fill(ProfileHours(context_, kColumnF), 0);
    InputLoad(context_, PostProfileBlock(frame, load));
    out_ << *run.RunID << ". PostLoad: Case " << c.LoadShapeID << " & Tech " << run.Tech << " & "
         << run.nYear << " projected years" << std::endl;
    PostPass(context_, impacts, frame, generation, run.post_years,
             {nullptr, [&](const PassYear& year) {
                if (year.Y == 1) {
                  row[kYr1COS_Post] = context_.wksCoS->ReadCell("E71");
                  row[kYr1_TotalBill_Post] = context_.wksCalc->ReadCell("F126");
                }
                if (year.Y == run.nYear) {
                  SaveCalc(impacts, row);
                  context_.wksLoad->Fill(ProfileHours(context_, kColumnH), 0);
                }
              }});
  }

  // The 42 Inputs cells of the run, each as the batch table holds it.
  void InputsTab(const BatchRun& run) {
    for (const InputsTransfer& transfer : kInputsTab)
      context_.wksInputs->Fill(transfer.cell,
                               table_.Value(*run.row, *table_.Column(transfer.header)));
  }

  void PreCaptures(BatchResultRow& row) {
    double Yr1_NEM_Costs = ReadNumber(*context_.wksCoS, "D69", "NEM costs of year 1");
    double total = ReadNumber(*context_.wksCoS, "E71", "cost of service of year 1");
    row[kYr1COS_Pre] = total - Yr1_NEM_Costs;
    row[kYr1_TotalBill_Pre] = context_.wksCalc->ReadCell("F126");
  }

  // The pro-forma transfer, one recalculation, and the 50 harvested cells.
  void SaveCalc(ImpactsTables& impacts, BatchResultRow& row) {
    FinaliseAndTransfer(context_, impacts);
    context_.progress.step = "harvesting the results";
    Recalculate(context_);
    for (size_t field = 0; field < kBatchFieldCount; ++field)
      if (kBatchColumns[field].harvest)
        row[field] = context_.wksResults->ReadCell(kBatchColumns[field].harvest);
  }

  // Writes the rows finished so far beside the batch workbook; returns what to add to the
  // host's error message.
  std::string SaveIncomplete() {
    if (all_.empty()) return "";
    fs::path path = fs::path(context_.data_folder_rev) / "_Output_Batch" /
                    IncompleteBatchReportName(context_.TimeOut);
    std::string rows = "; the result rows of the " + std::to_string(all_.size()) +
                       (all_.size() == 1 ? " run" : " runs") + " before the failure ";
    try {
      WriteBatchWorkbook(path, all_);
    } catch (const std::exception& e) {
      return rows + "could not be saved: " + e.what();
    }
    return rows + "are in " + path.string();
  }

  RunContext& context_;
  std::ostream& out_;
  const BatchTable& table_;
  std::vector<BatchResultRow> all_;   // `BatchRes_All`, the finished runs in case order
  std::vector<int> without_results_;  // sheet rows of the runs left without results
  AvoidedCostCache avoided_costs_;
};

}  // namespace

std::string IncompleteBatchReportName(const std::string& TimeOut) {
  std::string name = BatchReportName(TimeOut);
  return name.substr(0, name.size() - std::string(".xlsx").size()) + "_incomplete.xlsx";
}

void RunBatch(RunContext& context, std::ostream& out) {
  BatchTable table(context.batch_block);
  BatchPlan plan = PlanBatch(table);
  Batch batch(context, out, table);
  batch.Run(plan);

  // A batch workbook that cannot take the results (on Windows: open in Excel) must not cost
  // the hours of runs behind them: they go to the first free numbered name beside it.
  context.progress.step = "writing the batch workbook";
  fs::path folder = fs::path(context.data_folder_rev) / "_Output_Batch";
  fs::path path = folder / BatchReportName(context.TimeOut);
  try {
    WriteBatchWorkbook(path, batch.results());
  } catch (const std::runtime_error& e) {
    std::string failure = e.what();
    fs::path other;
    for (int n = 2; n < 100 && other.empty(); ++n) {
      fs::path candidate = path;
      candidate.replace_extension().concat("_" + std::to_string(n) + ".xlsx");
      if (!fs::exists(candidate)) other = candidate;
    }
    if (other.empty()) throw;
    try {
      WriteBatchWorkbook(other, batch.results());
    } catch (const std::runtime_error& second) {
      throw std::runtime_error(failure +
                               "; nor could the results be written instead: " + second.what());
    }
    out << "The batch workbook could not be written (" << failure << "); the results are in "
        << other.string() << std::endl;
  }
  context.progress.step = "closing the model";
  RestoreCalculation(context);
  context.wbkCacl->Close();
  context.ExcelApp->Quit();
}

}  // namespace corvatel
