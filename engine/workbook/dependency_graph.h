// The workbook's one graph of which formulas read which: the index of the cells and ranges
// each formula reads (reader_index.h), and the plan made of it for the calculation. The plan's
// nodes are the formulas (0 to the formula count - 1) and after them the index's ranges; it
// holds, for each node, the nodes that read it (a range reads the formulas inside it) and the
// same edges the other way, and an order of every formula after the formulas it reads. It is
// made again when formulas come or go (Stale), so that marking and ordering what is due walks
// flat lists. When formulas read one another in a circle the plan is not acyclic, and what is
// due is ordered by walking back from it instead.
//
// The graph reads the sheets and the formulas it is made with; it changes neither.
#ifndef CORVATEL_ENGINE_WORKBOOK_DEPENDENCY_GRAPH_H_
#define CORVATEL_ENGINE_WORKBOOK_DEPENDENCY_GRAPH_H_

#include <algorithm>
#include <deque>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "engine/workbook/formula_store.h"
#include "engine/workbook/reader_index.h"
#include "engine/workbook/sheet_cells.h"

namespace corvatel::engine {

class DependencyGraph {
 public:
  DependencyGraph(const Sheets& sheets, const FormulaStore& formulas)
      : sheets_(sheets), formulas_(formulas) {}

  // Records that `formula` reads `area`. Returns the range's index for a range, -1 for a cell.
  int Add(int formula, const Area& area) { return index_.Add(formula, area); }
  const ReaderIndex& index() const { return index_; }
  // Formulas came or went: the plan and the formulas inside each range are made again.
  void Stale() { plan_stale_ = ranges_stale_ = true; }
  bool plan_stale() const { return plan_stale_; }
  // Lays out the plan (and clears the marks). REQUIRES: plan_stale().
  void BuildPlan();

  // The plan. REQUIRES: made (!plan_stale()).
  bool acyclic() const { return acyclic_; }
  int node_count() const { return static_cast<int>(next_begin_.size()) - 1; }
  // The nodes that read `node`.
  std::span<const int> Readers(int node) const {
    return {next_.data() + next_begin_[node], next_.data() + next_begin_[node + 1]};
  }

  // Marks on the plan's nodes, one number for each marking: a node is reached once a marking.
  // NewMarking starts the next one (and clears every mark when the numbers wrap).
  unsigned marking() const { return marking_; }
  void NewMarking() {
    if (++marking_ == 0) {
      std::fill(marked_.begin(), marked_.end(), 0);
      marking_ = 1;
    }
  }
  // Marks `node` with `marking`; false when it bore that mark already.
  bool Mark(int node, unsigned marking) {
    if (marked_[node] == marking) return false;
    marked_[node] = marking;
    return true;
  }
  bool Marked(int node, unsigned marking) const { return marked_[node] == marking; }
  void Unmark(int node) { marked_[node] = 0; }

  // `due` in an order in which each comes after the due formulas it reads.
  void Order(const std::vector<int>& due, std::vector<int>& order);
  // The same by a walk from the due formulas through the dirty formulas they read, for a plan
  // stale or not acyclic.
  void OrderByWalk(const std::vector<int>& due, std::vector<int>& order);
  // The dirty formulas the formula reads through any number of dirty formulas, and it, each
  // after what it reads. REQUIRES: the plan made and acyclic.
  void DueBefore(int formula, std::vector<int>& order);
  // The formula cells inside the index's range, kept until formulas come or go.
  const std::vector<int>& RangeFormulas(int range);

  // The formulas that feed any of `cells` through any number of formulas (a formula of
  // `cells` only when it feeds another), each once, in no order.
  std::vector<int> Feeding(const std::vector<CellAddress>& cells) const;
  // The formulas inside `areas` and those that feed them through any number of formulas, each
  // once, in no order.
  std::vector<int> FeedingAreas(const std::vector<Area>& areas) const;
  // `formulas` and the formulas that read them through any number of formulas (found by the
  // index of readers), each once, in no order.
  std::vector<int> FedBy(const std::vector<int>& formulas) const;

 private:
  const Sheets& sheets_;
  const FormulaStore& formulas_;
  ReaderIndex index_;

  // Calls on_formula(formula) for each formula cell inside `area`.
  template <typename F>
  void ForEachFormulaIn(const Area& area, F on_formula) const;
  // The formulas `found` holds and those that feed them, `queue` being those not yet followed.
  void FollowFeeding(std::set<int>& found, std::deque<int>& queue) const;

  bool plan_stale_ = true;
  std::vector<int> next_begin_{0}, next_;
  std::vector<int> previous_begin_{0}, previous_;
  std::vector<int> order_, rank_;  // every formula after what it reads; each one's place
  bool acyclic_ = true;
  std::vector<unsigned> marked_;  // by node
  unsigned marking_ = 0;

  bool ranges_stale_ = true;
  std::vector<std::vector<int>> range_formulas_;
  std::vector<bool> range_formulas_known_;

  std::vector<unsigned> walk_seen_;  // by node: the walk (OrderByWalk, DueBefore) that met it
  unsigned walk_stamp_ = 0;
  std::vector<std::pair<int, int>> walk_stack_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_DEPENDENCY_GRAPH_H_
