// The workbook's calculation: which formulas are due (every one after a load, otherwise what
// reads the cells set since and the volatile formulas, onwards), computing them each after
// what it reads, or leaving them for reads when calculating on read; a formula read while due
// computed with the due formulas it reads; circular references iterated as the settings ask,
// or an error naming the cycle; the selection memo pruned as a calculation starts.
#ifndef CORVATEL_ENGINE_WORKBOOK_CALCULATION_H_
#define CORVATEL_ENGINE_WORKBOOK_CALCULATION_H_

#include <cstddef>
#include <string>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/eval/selection_memo.h"
#include "engine/workbook/changed_cells.h"
#include "engine/workbook/dependency_graph.h"
#include "engine/workbook/displayed_formats.h"
#include "engine/workbook/formula_family.h"
#include "engine/workbook/formula_store.h"
#include "engine/workbook/sheet_cells.h"
#include "engine/workbook/workbook.h"

namespace corvatel::engine {

// The parts a calculation works on, owned by the workbook.
struct CalculationParts {
  CellSource& cells;  // the workbook, as the evaluator reads it
  const std::string& file;
  Sheets& sheets;
  FormulaStore& formulas;
  DependencyGraph& graph;
  const CalcSettings& settings;
  DisplayedFormats& displayed;
};

class Calculation {
 public:
  explicit Calculation(CalculationParts parts);

  // Marks what is due and, unless it may be left for reads (`may_defer` and calculating on
  // read), computes it with every formula left due.
  void Calculate(bool may_defer);
  // The next calculation computes every formula.
  void AllDue() { all_due_ = true; }
  // RecalculateAll for the check: every formula computed, a circular reference failing its
  // cells rather than throwing.
  void CalculateAllForCheck();
  void SetOnRead(bool on);
  std::size_t computed() const { return computed_; }

  // Calculating on read: whether formulas are left due, and every one computed.
  bool has_deferred() const { return !deferred_.empty(); }
  void ComputeDeferred();
  // A due formula about to be read: it and the due formulas it reads, each after what it reads.
  void ComputeWithDue(int formula);
  // The cell's value for the evaluator: a due formula computed first. Throws CannotCompute for
  // a cell that cannot be computed.
  const Value& Read(int sheet, int row, int column);
  // The memo for the evaluator, nullptr while it may hold what no longer is.
  SelectionMemo* memo() { return parts_.settings.iterate || memo_unchecked_ ? nullptr : &memo_; }

  // Before a cell changes. SettleReaders: every due formula reading it computed, from the
  // values the last calculation saw, as it would have been then. ReachFromSet: the same for a
  // constant about to change, marking what reads it for the next calculation; false when the
  // cell must be found again from the cells changed (not calculating on read, the plan about to
  // be made again).
  void SettleReaders(int sheet, int row, int column);
  bool ReachFromSet(int sheet, int row, int column);
  // The same for the changed cells of a block about to be written, their readers found once.
  void SettleReaders(const ChangedCells& cells);
  bool ReachFromSet(const ChangedCells& cells);
  // The cell was written (`reached`: by ReachFromSet), or its formula removed.
  void CellSet(const CellAddress& cell, bool reached);
  // The changed cells of a block were written.
  void CellsSet(ChangedCells cells, bool reached);
  // A formula came (all formulas are due then) or went: what the memo found may no longer be.
  void FormulaAdded();
  void FormulaRemoved(const CellAddress& cell);

  // With precision as displayed, a number stored in the cell as its format shows it. Throws
  // CannotCompute naming the format where Excel's pages leave that open.
  void AsDisplayed(int sheet, int row, int column, Value& value);

 private:
  // Thrown through the evaluation of the cells of a circular reference the settings do not
  // iterate: the formulas of the cycle, the first one read again.
  struct CircularReference {
    std::vector<int> formulas;
  };

  void MarkDue(std::vector<int>& due);
  // ReachFromSet's marking and settling, for the reader nodes `for_each_node(on_cell_reader,
  // on_range)` gives; `together`: the due readers computed in one run.
  template <typename ForEachNode>
  bool Reach(ForEachNode for_each_node, bool together);
  // Drops the memo's entries over an area the cells set since, or the formulas due now,
  // may change. REQUIRES: MarkDue's marks made.
  void PruneMemo();
  // `in_order`: `due` is in an order already, each after the due formulas it reads.
  void Run(const std::vector<int>& due, bool throw_circular, bool in_order = false);
  // `due` added to the formulas left due, those computed since taken out.
  void Defer(const std::vector<int>& due);
  // Appends the formulas left due that are still due to `due`, and empties the list.
  void TakeDeferred(std::vector<int>& due);
  void Compute(int formula);
  void ComputeArray(int group);
  // `root`: the failure's first cell and why; "" when it is this one.
  void Fail(int formula, const std::string& why, const std::string& root);
  std::string CycleText(const std::vector<int>& cycle) const;

  CalculationParts parts_;
  SelectionMemo memo_;
  FamilyMemos families_;
  unsigned run_count_ = 0;  // numbers the calculations (Run), for the families' memos

  std::vector<CellAddress> changed_;
  std::vector<ChangedCells> changed_blocks_;  // the blocks written since, with changed_
  bool all_due_ = true;
  std::vector<int> computing_;
  bool cycle_met_ = false;
  std::string reading_root_;  // the root of the failed cell Read last met
  std::size_t computed_ = 0;  // formulas the last calculation computed
  std::vector<int> reach_stack_;
  bool memo_unchecked_ = false;  // cells were set since the memo was last pruned
  // Calculating on read (SetOnRead): the formulas a calculation left due, computed when they
  // or a formula reading them are read; `deferred_` lists them once each (some computed since).
  bool on_read_ = false;
  std::vector<int> deferred_;
  std::vector<unsigned char> listed_;  // by formula: in `deferred_`
  // While calculating on read, Set finds the nodes reading each cell it changes (settling
  // their due formulas) and marks them for the next MarkDue, which then starts from `reached_`
  // rather than find them again from `changed_`; `changed_all_reached_` is false once a cell
  // went into `changed_` without.
  std::vector<int> reached_;
  bool changed_all_reached_ = true;
  std::vector<int> settle_stack_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_CALCULATION_H_
