#include "batch/batch_run.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>

#include "batch/avoided_cost_replay.h"
#include "batch/batch_checkpoint.h"
#include "batch/batch_csv.h"
#include "batch/batch_fingerprint.h"
#include "batch/batch_record.h"
#include "batch/batch_results.h"
#include "batch/batch_shards.h"
#include "batch/batch_table.h"
#include "batch/batch_table_extent.h"
#include "batch/batch_workbook.h"
#include "loads/load_frame.h"
#include "loads/profile_sheet.h"
#include "run/annual_evaluation.h"
#include "run/cell_reading.h"
#include "run/data_folder.h"
#include "run/inputs_tab.h"
#include "run/model_cells.h"
#include "run/progress_report.h"
#include "run/recalculation.h"
#include "run/run_audit.h"
#include "valuation/avoided_cost.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// Profile columns by position: F "Consumption_kW", H "NEM_kWh", I "Storage_kWh".
constexpr int kColumnF = 6, kColumnH = 8, kColumnI = 9;

// The hour rows of the profile sheet, 6 to 5 + nRow, from `first_column` to column I.
cells::RangeAddress ProfileHours(const RunContext& context, int first_column) {
  return cells::RangeAddress::FromCorners(6, first_column, 5 + context.nRow, kColumnI);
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

// The files a run reads before its first workbook access, and what it builds from them.
struct PreparedRun {
  std::shared_ptr<const ACdata> prices;
  GenerationTable generation;
  PostFrame frame;
};

class Batch {
 public:
  Batch(RunContext& context, std::ostream& out, const BatchTable& table,
        const BatchSelection& selection)
      : context_(context),
        out_(out),
        table_(table),
        selection_(selection),
        entries_(context, table),
        input_headers_(BatchInputHeaders(table)) {}

  // Evaluates the selected runs case by case; on a host failure saves the finished rows before
  // passing it on.
  void Run(const BatchPlan& plan) {
    plan_ = &plan;
    order_ = SerialOrder(plan);
    position_.assign(plan.runs.size(), 0);
    for (size_t p = 0; p < order_.size(); ++p) position_[order_[p]] = p;
    range_ = {0, order_.size()};
    if (selection_.shard) OpenPart();
    costs_ = SerialCosts(plan);
    if (context_.report) {
      size_t runs = 0;
      double cost = 0;
      for (size_t p = range_.begin; p < range_.end; ++p)
        if (!kept_.count(p)) ++runs, cost += costs_[p];
      context_.report->AddBatch(runs, cost);
    }

    // A host that stops answering ends the program from another thread; this saves the rows.
    context_.progress.salvage = [this] { return SaveIncomplete(); };
    try {
      for (size_t c = 0; c < plan.cases.size(); ++c) RunCase(c);
    } catch (const host::HostError& e) {
      context_.progress.salvage = nullptr;
      throw host::HostError(e.what() + SaveIncomplete());
    }
    context_.progress.salvage = nullptr;
    context_.progress.run.clear();
    context_.progress.unit.clear();
    if (!without_results_.empty() && !selection_.quiet_summary) {
      std::string rows;
      for (int row : without_results_) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
      out_ << "Runs without results: " << without_results_.size() << " of " << range_.size()
           << (selection_.shard ? " of this part" : "") << " (" << kBatchSheet << " rows " << rows
           << ")" << std::endl;
    }
  }

  const std::vector<BatchResultRow>& results() const { return all_; }
  // Every run evaluated or kept, in serial order, with its record.
  const std::vector<ShardRow>& finished() const { return finished_; }

  // What a batch's start would find, without evaluating a run or writing to the model: the
  // runs that would not be evaluated and why, the input files that are missing, and the runs
  // and recalculations of each of `parts` parts.
  void Preview(const BatchPlan& plan, int parts) {
    plan_ = &plan;
    size_t evaluable = 0;
    for (const BatchCase& c : plan.cases) {
      bool any = std::any_of(c.runs.begin(), c.runs.end(),
                             [&](size_t r) { return plan.runs[r].problem.empty(); });
      std::string case_problem;
      if (any) {
        LoadFrame load;
        case_problem = CaseLoad(c, load);
      }
      for (size_t r : c.runs) {
        const BatchRun& run = plan.runs[r];
        std::string problem = run.problem.empty() ? case_problem : run.problem;
        if (problem.empty())
          ++evaluable;
        else
          out_ << RunName(run) << " would not be evaluated: " << problem << std::endl;
      }
    }
    context_.progress.step = "fingerprinting the batch";
    for (const FingerprintPart& part : FingerprintBatch(context_, plan).parts)
      if (part.sha256 == "missing" && part.file != kModelWorkbookName)  // a copy may be open
        out_ << "Missing: " << part.what << "; the runs that read it would fail" << std::endl;
    out_ << "Batch: " << plan.runs.size() << (plan.runs.size() == 1 ? " run" : " runs") << " in "
         << plan.cases.size() << (plan.cases.size() == 1 ? " case" : " cases") << ", " << evaluable
         << " to be evaluated" << std::endl;
    std::vector<double> costs = SerialCosts(plan);
    for (int index = 1; index <= parts; ++index) {
      ShardRange range = ShardOf(costs, ShardSpec{index, parts});
      double cost = 0;
      for (size_t p = range.begin; p < range.end; ++p) cost += costs[p];
      out_ << "Part " << index << " of " << parts << ": " << range.size()
           << (range.size() == 1 ? " run, " : " runs, ") << static_cast<long long>(cost)
           << " recalculations" << std::endl;
    }
  }

 private:
  bool Selected(size_t r) const {
    size_t p = position_[r];
    return p >= range_.begin && p < range_.end && !kept_.count(p);
  }

  // The part's file (batch_checkpoint.h), with the runs it already holds when resuming.
  void OpenPart() {
    ShardSpec shard = *selection_.shard;
    range_ = ShardOf(SerialCosts(*plan_), shard);
    ShardFile file;
    file.shard = shard;
    file.runs = order_.size();
    file.range = range_;
    file.TimeOut = context_.TimeOut;
    context_.progress.step = "fingerprinting the batch";
    file.fingerprint = FingerprintBatch(context_, *plan_);
    part_.emplace(fs::path(context_.data_folder) / kBatchOutputFolder, std::move(file),
                  selection_.resume, out_);
    for (const ShardRow& row : part_->file().rows) {
      kept_[row.position] = row;
      if (row.without_results) without_results_.push_back(row.sheet_row);
    }
    context_.TimeOut = part_->file().TimeOut;  // a resumed part keeps the date it began on
  }

  void RunCase(size_t case_index) {
    const BatchCase& c = plan_->cases[case_index];
    bool selected =
        std::any_of(c.runs.begin(), c.runs.end(), [&](size_t r) { return Selected(r); });
    if (!selected) {
      for (size_t r : c.runs)
        if (auto kept = kept_.find(position_[r]); kept != kept_.end()) Keep(kept->second);
      return;
    }
    bool any = std::any_of(c.runs.begin(), c.runs.end(),
                           [&](size_t r) { return Selected(r) && plan_->runs[r].problem.empty(); });
    context_.progress.unit = "case " + c.LoadShapeID;
    context_.progress.run.clear();
    context_.progress.step = "writing the case's load";
    std::string case_problem;
    LoadFrame load;
    if (any) {
      case_problem = CaseLoad(c, load);
    }
    // A case with an audited run writes its load to the audit's office too.
    bool audited_case =
        context_.audit && case_problem.empty() &&
        std::any_of(c.runs.begin(), c.runs.end(), [&](size_t r) {
          return Selected(r) && plan_->runs[r].problem.empty() && !kept_.count(position_[r]) &&
                 context_.audit->Audits(position_[r]);
        });
    if (audited_case) context_.audit->Begin("case " + c.LoadShapeID, false);
    if (any && case_problem.empty()) {
      HoldCalculation(context_);
      context_.progress.step = "writing the case's load";
      host::Sheet& inputs = *context_.wksInputs;
      inputs.Fill(model_cells::kUtility.cells, c.Utility);
      inputs.Fill(model_cells::kUtilityArea.cells, c.UtilityArea);
      inputs.Fill(model_cells::kSector.cells, c.Sector);
      UseCaseKeys(c);
      // The case's only Pre-frame write; each run restores the Pre state by clearing H and I.
      host::Block pre = OutPreData(load);
      SetProfileSize(context_.nRow, context_.nHeader, pre);
      context_.wksLoad->Fill(ProfileHours(context_, kColumnF), 0);
      InputLoad(*context_.wksLoad, context_.nRow, context_.nHeader, pre);
    }
    if (audited_case) context_.audit->End();

    for (size_t r : c.runs) {
      size_t position = position_[r];
      if (auto kept = kept_.find(position); kept != kept_.end()) {
        Keep(kept->second);
        continue;
      }
      if (!Selected(r)) continue;
      const BatchRun& run = plan_->runs[r];
      RunClock clock = entries_.StartClock();
      BatchResultRow row;
      if (run.RunID) row[kRunIdField] = *run.RunID;
      std::string problem = run.problem.empty() ? case_problem : run.problem;
      context_.progress.run = RunName(run);
      context_.progress.step = "preparing the run";
      if (context_.report) context_.report->RunStarts("case " + c.LoadShapeID, RunName(run));
      bool without_results = !problem.empty();
      std::string outcome = "evaluated", reason, audit;
      if (!problem.empty()) {
        out_ << RunName(run) << " not evaluated: " << problem << std::endl;
        outcome = "not evaluated";
        reason = problem;
      } else {
        // An audited run is computed in the audit's office too, every table written again.
        bool audited = context_.audit && context_.audit->Audits(position);
        try {
          if (avoid_costs_until_ != position) ReplayRunsBefore(position);
          if (audited) {
            // AvoidCosts as the runs before left it (a shorter run keeps a longer one's later
            // years, as in the serial batch), into the audit's office too; the run's own table
            // is written again over it.
            const auto table = cells::RangeAddress::FromCorners(1, 2, 8761, 41);
            host::Block held = context_.wksAC->Read(table);
            context_.audit->Begin(RunName(run), true);
            context_.wksAC->Write(table, held);
            // What the program keeps from being written again is written again: the office
            // did not see it written.
            avoid_costs_in_model_.reset();
            context_.rate_in_model.reset();
            context_.year_in_model.reset();
          }
          EvaluateRun(c, load, run, row);
          if (audited) audit = context_.audit->End();
        } catch (const host::HostError&) {
          throw;
        } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception& e) {
          row = BatchResultRow();
          row[kRunIdField] = *run.RunID;
          out_ << RunName(run) << " failed: " << e.what() << std::endl;
          without_results = true;
          outcome = "failed";
          reason = e.what();
          if (audited) context_.audit->End();
        }
      }
      avoid_costs_until_ = position + 1;
      if (without_results) without_results_.push_back(run.row->sheet_row);
      if (context_.report) context_.report->RunEnds(costs_[position], without_results);
      for (const DroppedField& dropped : ConvertNumberFields(row))
        out_ << RunName(run) << ": " << kBatchColumns[dropped.field].name << " ("
             << kBatchColumns[dropped.field].source << ") holds " << host::Describe(dropped.value)
             << ", not a number; the batch workbook leaves it empty" << std::endl;
      ShardRow finished{
          position, run.row->sheet_row,  without_results,
          row,      run.technology.Tech, entries_.Entry(c, run, clock, outcome, reason, audit),
          BatchRunInputs(table_, *run.row, input_headers_)};
      all_.push_back(row);
      if (part_) part_->Add(finished);
      finished_.push_back(std::move(finished));
    }
  }

  void Keep(const ShardRow& kept) {
    all_.push_back(kept.fields);
    finished_.push_back(kept);
  }

  // Joins the case's load; returns why no run of the case can be evaluated, or "".
  std::string CaseLoad(const BatchCase& c, LoadFrame& load) {
    try {
      load = JoinLoadShape(context_.BackBone, context_.InputData, c.LoadShapeID,
                           context_.load_shape_file);
      return LoadProblem(context_, c, load);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }

  void UseCaseKeys(const BatchCase& c) {
    context_.Utility = c.UtilityText;
    context_.UtilityArea = c.UtilityAreaText;
    context_.CZ = c.CZ;
    AssignSeasons(context_.BackBone, context_.Utility);
  }

  // The run's files are read before its first workbook access, so that a missing or broken
  // file costs no recalculation.
  PreparedRun Prepare(const BatchCase& c, const LoadFrame& load, const BatchRun& run) {
    context_.nYear = run.nYear;
    context_.technology = run.technology;
    PreparedRun prepared;
    prepared.prices =
        avoided_costs_.Get(context_.data_folder_rev, c.UtilityText, c.CZ, context_.year, run.nYear);
    prepared.generation = BuildGenerationTable(context_, *prepared.prices);
    prepared.frame = AssemblePostFrame(context_, load, "", prepared.generation);
    return prepared;
  }

  // Puts into AvoidCosts what the serial batch holds there at `position` where this process did
  // not evaluate the run before it (a later part's first run, a run after runs kept from the
  // part's file). A run's table is found again by preparing the run, which reads its files but
  // writes nothing to the model.
  void ReplayRunsBefore(size_t position) {
    // Per case: why its load cannot serve, or "", and the load.
    std::map<const BatchCase*, std::pair<std::string, LoadFrame>> loads;
    ReplayAvoidCosts(
        context_, *plan_, order_, position,
        [&](const BatchCase& c, const BatchRun& run) -> std::shared_ptr<const ACdata> {
          auto found = loads.find(&c);
          if (found == loads.end()) {
            LoadFrame load;
            std::string problem = CaseLoad(c, load);
            found = loads.emplace(&c, std::make_pair(problem, std::move(load))).first;
          }
          if (!found->second.first.empty()) return nullptr;
          try {
            return Prepare(c, found->second.second, run).prices;
          } catch (const std::exception&) {
            return nullptr;  // the serial batch's run failed before it wrote AvoidCosts
          }
        });
    avoid_costs_in_model_.reset();
    context_.progress.step = "preparing the run";
  }

  void EvaluateRun(const BatchCase& c, const LoadFrame& load, const BatchRun& run,
                   BatchResultRow& row) {
    PreparedRun prepared = Prepare(c, load, run);
    const ACdata& prices = *prepared.prices;
    GenerationTable& generation = prepared.generation;
    PostFrame& frame = prepared.frame;

    // The runs of a case mostly share one table; while only what changed is recalculated, a
    // table the model already holds from the run before is not written again, since the write
    // alone would mark every formula reading AvoidCosts for recalculation.
    if (!(context_.recalc == Recalc::kChanged && context_.calculation_held &&
          avoid_costs_in_model_ == prepared.prices))
      WriteAvoidCosts(*context_.wksAC, prices);
    avoid_costs_in_model_ = prepared.prices;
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
    InputLoad(*context_.wksLoad, context_.nRow, context_.nHeader, PostProfileBlock(frame, load));
    out_ << *run.RunID << ". PostLoad: Case " << c.LoadShapeID << " & Tech " << run.technology.Tech
         << " & " << run.nYear << " projected years" << std::endl;
    PostPass(context_, impacts, frame, generation, run.post_years,
             {nullptr, [&](const PassYear& year) {
                if (year.Y == 1) {
                  row[kYr1COS_Post] =
                      context_.wksCoS->ReadCell(model_cells::kCostOfServiceTotal.cells);
                  row[kYr1_TotalBill_Post] =
                      context_.wksCalc->ReadCell(model_cells::kTotalBill.cells);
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
    double Yr1_NEM_Costs = ReadNumber(*context_.wksCoS, model_cells::kNemCosts);
    double total = ReadNumber(*context_.wksCoS, model_cells::kCostOfServiceTotal);
    row[kYr1COS_Pre] = total - Yr1_NEM_Costs;
    row[kYr1_TotalBill_Pre] = context_.wksCalc->ReadCell(model_cells::kTotalBill.cells);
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
    if (part_) return part_->Salvage();  // its file holds every finished run already
    if (all_.empty()) return "";
    fs::path path = fs::path(context_.data_folder_rev).make_preferred() / kBatchOutputFolder /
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
  const BatchSelection& selection_;
  const BatchPlan* plan_ = nullptr;
  std::vector<size_t> order_;     // the runs in serial order
  std::vector<size_t> position_;  // each run's place in that order
  ShardRange range_;              // the serial positions this process evaluates
  // The serial position up to which AvoidCosts holds what the serial batch would hold there.
  size_t avoid_costs_until_ = 0;
  // The table the program last wrote into AvoidCosts.
  std::shared_ptr<const ACdata> avoid_costs_in_model_;
  std::optional<ShardCheckpoint> part_;  // a part's file
  std::vector<double> costs_;            // the recalculations of each serial position
  // The rows a resumed part keeps from its file, by serial position.
  std::map<size_t, ShardRow> kept_;
  std::vector<BatchResultRow> all_;   // `BatchRes_All`, the finished runs in case order
  std::vector<ShardRow> finished_;    // the same runs with their records
  BatchRecordEntries entries_;        // the batch record's, of the runs evaluated here
  std::vector<std::string> input_headers_;  // the batch CSV's input columns
  std::vector<int> without_results_;  // sheet rows of the runs left without results
  AvoidedCostCache avoided_costs_;
};

}  // namespace

namespace {

// What batchInputs holds beyond the table the batch reads, said before anything else of the
// batch; of a launcher's workers only the first part says it, once for the batch.
std::vector<std::string> WarnOfUnreadCells(RunContext& context, std::ostream& out,
                                           const BatchSelection& selection) {
  context.progress.step = "looking for values beyond the batch table";
  std::string warning = BatchTableOverflowWarning(
      FindBatchTableOverflow(fs::path(context.data_folder) / kModelWorkbookName));
  if (warning.empty()) return {};
  if (!(selection.quiet_summary && selection.shard && selection.shard->index != 1))
    out << warning << std::endl;
  return {warning};
}

}  // namespace

BatchSummary RunBatch(RunContext& context, std::ostream& out, const BatchSelection& selection) {
  std::vector<std::string> warnings = WarnOfUnreadCells(context, out, selection);
  BatchTable table(context.batch_block);
  BatchPlan plan = PlanBatch(table);
  Batch batch(context, out, table, selection);
  batch.Run(plan);

  BatchSummary summary;
  if (!selection.shard) {
    context.progress.step = "writing the batch workbook";
    BatchOutputs written =
        WriteBatchResults(context.data_folder_rev, context.TimeOut, batch.results(), out);
    context.progress.step = "writing the batch record, charts and CSV";
    summary = WriteBatchCompanions(written, batch.finished(), context.program, out,
                                   context.started, warnings);
  }
  context.progress.step = "closing the model";
  RestoreCalculation(context);
  context.wbkCacl->Close();
  context.ExcelApp->Quit();
  return summary;
}

void PreviewBatch(RunContext& context, std::ostream& out, int parts) {
  WarnOfUnreadCells(context, out, {});
  BatchTable table(context.batch_block);
  BatchPlan plan = PlanBatch(table);
  Batch batch(context, out, table, {});
  batch.Preview(plan, parts);
}

}  // namespace corvatel
