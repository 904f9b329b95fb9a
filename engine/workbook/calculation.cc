#include "engine/workbook/calculation.h"

#include <algorithm>
#include <cmath>

namespace corvatel::engine {

namespace {

const Value kEmpty;
using State = FormulaCell::State;

}  // namespace

Calculation::Calculation(CalculationParts parts) : parts_(parts), families_(parts.formulas) {}

// The formulas due: every one after a load or RecalculateAll; otherwise those reading the
// cells set since the last calculation, the volatile ones, and what reads those, onwards.
void Calculation::MarkDue(std::vector<int>& due) {
  due.clear();
  DependencyGraph& graph = parts_.graph;
  FormulaStore& formulas = parts_.formulas;
  if (graph.plan_stale()) {
    // The nodes are numbered anew: what Set reached is found again from `changed_`.
    graph.BuildPlan();
    reached_.clear();
    changed_all_reached_ = false;
  }
  if (all_due_) {
    memo_.matches.clear();
    memo_unchecked_ = false;
    for (int i = 0; i < formulas.size(); ++i) {
      if (formulas.cell(i).state == State::kRemoved) continue;
      formulas.cell(i).state = State::kDirty;
      due.push_back(i);
    }
    changed_.clear();
    changed_blocks_.clear();
    for (int node : reached_) graph.Unmark(node);
    reached_.clear();
    changed_all_reached_ = true;
    all_due_ = false;
    return;
  }
  graph.NewMarking();
  const unsigned marking = graph.marking();
  const int formula_count = formulas.size();
  std::vector<int>& stack = reach_stack_;
  stack.clear();
  auto reach = [&](int node) {
    if (graph.Mark(node, marking)) stack.push_back(node);
  };
  // What Set reached is marked for this calculation already.
  stack = reached_;
  reached_.clear();
  if (!changed_all_reached_) {
    for (const CellAddress& cell : changed_)
      graph.index().ForEachReaderNode(cell.sheet, cell.row, cell.column, reach,
                                      [&](int range) { reach(formula_count + range); });
    for (const ChangedCells& cells : changed_blocks_)
      graph.index().ForEachReaderNode(cells, reach,
                                      [&](int range) { reach(formula_count + range); });
  }
  changed_.clear();
  changed_blocks_.clear();
  changed_all_reached_ = true;
  for (int f : formulas.volatile_formulas()) reach(f);
  while (!stack.empty()) {
    int node = stack.back();
    stack.pop_back();
    if (node < formula_count) {
      FormulaCell& cell = formulas.cell(node);
      if (cell.state == State::kRemoved) continue;
      if (cell.state == State::kClean || cell.state == State::kFailed) cell.state = State::kDirty;
      due.push_back(node);
      if (cell.array_group >= 0)
        for (int g : formulas.array_group(cell.array_group).formulas) reach(g);
    }
    for (int reader : graph.Readers(node)) reach(reader);
  }
  PruneMemo();
}

void Calculation::PruneMemo() {
  const DependencyGraph& graph = parts_.graph;
  const int formula_count = parts_.formulas.size();
  for (auto it = memo_.matches.begin(); it != memo_.matches.end();) {
    int range = graph.index().FindRange(it->second.area);
    if (range < 0 || graph.Marked(formula_count + range, graph.marking()))
      it = memo_.matches.erase(it);
    else
      ++it;
  }
  memo_unchecked_ = false;
}

void Calculation::Fail(int formula, const std::string& why, const std::string& root) {
  FormulaCell& f = parts_.formulas.cell(formula);
  FormulaDetail& detail = parts_.formulas.detail(formula);
  f.state = State::kFailed;
  detail.failure = why;
  detail.root =
      root.empty()
          ? parts_.sheets.Where(parts_.file, CellAddress{f.sheet, f.row, f.column}, detail.text) +
                ": " + why
          : root;
}

std::string Calculation::CycleText(const std::vector<int>& cycle) const {
  std::string text;
  for (int f : cycle) {
    const FormulaCell& c = parts_.formulas.cell(f);
    text += parts_.sheets.CellName(CellAddress{c.sheet, c.row, c.column}) + " -> ";
  }
  const FormulaCell& first = parts_.formulas.cell(cycle.front());
  return text + parts_.sheets.CellName(CellAddress{first.sheet, first.row, first.column});
}

const Value& Calculation::Read(int sheet, int row, int column) {
  const Slot* slot = parts_.sheets[sheet].Find(row, column);
  if (!slot) return kEmpty;
  if (slot->formula < 0) {
    if (slot->rich_value) {
      std::string cell = parts_.sheets.CellName(CellAddress{sheet, row, column});
      reading_root_ =
          (parts_.file.empty() ? "" : parts_.file + ": ") + cell + " " + kRichValueRefusal;
      throw CannotCompute("it reads " + cell + ", which " + kRichValueRefusal);
    }
    return slot->value;
  }
  int g = slot->formula;
  FormulaCell& f = parts_.formulas.cell(g);
  if (f.state == State::kDirty) Compute(g);
  if (f.state == State::kComputing) {
    if (parts_.settings.iterate) {
      cycle_met_ = true;
      return slot->value;
    }
    auto from = std::find(computing_.begin(), computing_.end(), g);
    throw CircularReference{std::vector<int>(from, computing_.end())};
  }
  if (f.state == State::kFailed) {
    reading_root_ = parts_.formulas.detail(g).root;
    throw CannotCompute("it reads " +
                        parts_.sheets.CellName(CellAddress{f.sheet, f.row, f.column}) +
                        ", which the engine cannot compute: " + parts_.formulas.detail(g).root);
  }
  return parts_.sheets[sheet].Find(row, column)->value;
}

void Calculation::Compute(int formula) {
  FormulaCell& f = parts_.formulas.cell(formula);
  if (f.state != State::kDirty) return;
  const Tree& tree = parts_.formulas.tree(f.tree);
  if (!tree.lacks.empty() || !tree.refused.empty())
    return Fail(formula, parts_.formulas.Unable(formula), "");
  if (f.array_group >= 0) return ComputeArray(f.array_group);
  f.state = State::kComputing;
  computing_.push_back(formula);
  ++computed_;
  try {
    FamilyMemo* family =
        families_.Of(f, parts_.graph.acyclic() && !parts_.settings.iterate, run_count_);
    std::string key;
    if (family &&
        !FamilyMemos::Key(f, *family, key, [this](int sheet, int row, int column) -> const Value& {
          return Read(sheet, row, column);
        })) {
      reading_root_.clear();
      family = nullptr;
    }
    if (family) {
      auto kept = family->results.find(key);
      bool found = kept != family->results.end();
      if (found) parts_.sheets[f.sheet].At(f.row, f.column).value = kept->second;
      FamilyMemos::NoteUse(*family, found);  // may turn the memo off, dropping what it kept
      if (found) {
        AsDisplayed(f.sheet, f.row, f.column, parts_.sheets[f.sheet].At(f.row, f.column).value);
        f.state = State::kClean;
        computing_.pop_back();
        return;
      }
    }
    Evaluator evaluator(parts_.cells, f.sheet, f.row, f.column);
    Result result = evaluator.EvaluateCell(tree.root);
    Value& stored = parts_.sheets[f.sheet].At(f.row, f.column).value;
    stored = std::move(result.value());
    if (family && family->use == FamilyMemo::Use::kKeyed) {
      if (evaluator.intersected()) {
        family->use = FamilyMemo::Use::kOff;
        family->results.clear();
      } else {
        family->results.emplace(std::move(key), stored);
      }
    }
    AsDisplayed(f.sheet, f.row, f.column, stored);
    f.state = State::kClean;
  } catch (const CannotCompute& e) {
    // A failure read from another cell names the cell where it started, not the whole chain.
    Fail(formula, e.what(), reading_root_);
    reading_root_.clear();
  } catch (const CircularReference&) {
    f.state = State::kDirty;
    computing_.pop_back();
    throw;
  }
  computing_.pop_back();
}

// An array formula's cells take the elements of its one result: a single row or column
// repeats across the range, a place beyond the result is #N/A.
void Calculation::ComputeArray(int group) {
  const ArrayGroup& g = parts_.formulas.array_group(group);
  int first = g.formulas.front();
  for (int f : g.formulas) parts_.formulas.cell(f).state = State::kComputing;
  computing_.push_back(first);
  computed_ += g.formulas.size();
  try {
    FormulaCell& head = parts_.formulas.cell(first);
    Result result = Evaluator(parts_.cells, g.sheet, g.range.first_row, g.range.first_column, true)
                        .EvaluateCell(parts_.formulas.tree(head.tree).root);
    if (g.spills) {
      int rows = result.is_array() ? result.array().rows : 1;
      int columns = result.is_array() ? result.array().columns : 1;
      if (rows != g.range.rows() || columns != g.range.columns())
        throw CannotCompute("the formula spills " + std::to_string(rows) + " rows by " +
                            std::to_string(columns) + " columns now, not over " + g.range.ToA1() +
                            " as when the file was saved");
    }
    const Value na = Value::Err(Error::kNA);
    for (int f : g.formulas) {
      FormulaCell& cell = parts_.formulas.cell(f);
      int i = cell.row - g.range.first_row, j = cell.column - g.range.first_column;
      Value value = result.is_value() ? result.value() : na;
      if (result.is_array()) {
        const Array& a = result.array();
        int r = a.rows == 1 ? 0 : i, c = a.columns == 1 ? 0 : j;
        if (r < a.rows && c < a.columns) value = a.at(r, c);
      }
      AsDisplayed(cell.sheet, cell.row, cell.column, value);
      parts_.sheets[cell.sheet].At(cell.row, cell.column).value = std::move(value);
      cell.state = State::kClean;
    }
  } catch (const CannotCompute& e) {
    for (int f : g.formulas) Fail(f, e.what(), reading_root_);
    reading_root_.clear();
  } catch (const CircularReference&) {
    for (int f : g.formulas) parts_.formulas.cell(f).state = State::kDirty;
    computing_.pop_back();
    throw;
  }
  computing_.pop_back();
}

// Computes the due formulas in order. A circular reference the settings iterate is computed
// again, up to the iteration count, until no value moves by the iteration delta.
void Calculation::Run(const std::vector<int>& due, bool throw_circular, bool in_order) {
  ++run_count_;  // a family's results kept in an earlier calculation no longer hold
  std::vector<int> ordered;
  if (!in_order) parts_.graph.Order(due, ordered);
  const std::vector<int>& order = in_order ? due : ordered;
  cycle_met_ = false;
  for (;;) {
    try {
      for (int f : order) Compute(f);
      break;
    } catch (const CircularReference& cycle) {
      computing_.clear();
      std::string text = "a circular reference, which the workbook's settings do not iterate: " +
                         CycleText(cycle.formulas);
      if (throw_circular) {
        all_due_ = true;
        const FormulaCell& c = parts_.formulas.cell(cycle.formulas.front());
        throw EngineError((parts_.file.empty() ? "" : parts_.file + ": ") +
                          parts_.sheets.CellName({c.sheet, c.row, c.column}) + " =" +
                          parts_.formulas.detail(cycle.formulas.front()).text + ": " + text);
      }
      for (int f : cycle.formulas) Fail(f, text, "");
    }
  }
  if (!cycle_met_) return;
  for (int iteration = 1; iteration < parts_.settings.iterate_count; ++iteration) {
    std::vector<Value> before;
    before.reserve(order.size());
    for (int f : order) {
      FormulaCell& cell = parts_.formulas.cell(f);
      before.push_back(parts_.sheets[cell.sheet].At(cell.row, cell.column).value);
      if (cell.state == State::kClean) cell.state = State::kDirty;
    }
    for (int f : order) Compute(f);
    double change = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      const FormulaCell& c = parts_.formulas.cell(order[i]);
      const Value& now = parts_.sheets[c.sheet].At(c.row, c.column).value;
      if (now.is_number() && before[i].is_number())
        change = std::max(change, std::fabs(now.number() - before[i].number()));
    }
    if (change < parts_.settings.iterate_delta) break;
  }
}

void Calculation::ComputeWithDue(int formula) {
  std::vector<int> order;
  if (parts_.graph.plan_stale() || !parts_.graph.acyclic()) {
    parts_.graph.OrderByWalk({formula}, order);
    return Run(order, false);
  }
  parts_.graph.DueBefore(formula, order);
  Run(order, false, true);
}

template <typename ForEachNode>
bool Calculation::Reach(ForEachNode for_each_node, bool together) {
  DependencyGraph& graph = parts_.graph;
  if (!on_read_ || graph.plan_stale() || all_due_ || graph.marking() + 1 == 0) return false;
  const unsigned next = graph.marking() + 1;
  const int formula_count = parts_.formulas.size();
  std::vector<int>& settle = settle_stack_;
  settle.clear();
  for_each_node(
      [&](int f) {
        if (!graph.Mark(f, next)) return;
        reached_.push_back(f);
        if (parts_.formulas.cell(f).state == State::kDirty) settle.push_back(f);
      },
      [&](int range) {
        int node = formula_count + range;
        if (!graph.Mark(node, next)) return;
        reached_.push_back(node);
        for (int f : graph.index().range_readers(range))
          if (parts_.formulas.cell(f).state == State::kDirty) settle.push_back(f);
      });
  // Reached once a calculation, a node's due readers are settled then and stay computed. A
  // block's are computed in one run, so that the members of a family share their results.
  if (together) {
    std::vector<int> due;
    for (int f : settle)
      if (parts_.formulas.cell(f).state == State::kDirty) due.push_back(f);
    if (!due.empty()) {
      std::vector<int> order;
      graph.OrderByWalk(due, order);
      Run(order, false, graph.acyclic());
    }
    return true;
  }
  for (size_t i = 0; i < settle.size(); ++i)
    if (parts_.formulas.cell(settle[i]).state == State::kDirty) ComputeWithDue(settle[i]);
  return true;
}

bool Calculation::ReachFromSet(int sheet, int row, int column) {
  return Reach(
      [&](auto on_cell_reader, auto on_range) {
        parts_.graph.index().ForEachReaderNode(sheet, row, column, on_cell_reader, on_range);
      },
      false);
}

bool Calculation::ReachFromSet(const ChangedCells& cells) {
  return Reach(
      [&](auto on_cell_reader, auto on_range) {
        parts_.graph.index().ForEachReaderNode(cells, on_cell_reader, on_range);
      },
      true);
}

void Calculation::SettleReaders(int sheet, int row, int column) {
  std::vector<int> due;
  parts_.graph.index().ForEachReader(sheet, row, column, [&](int reader) {
    if (parts_.formulas.cell(reader).state == State::kDirty) due.push_back(reader);
  });
  for (int f : due)
    if (parts_.formulas.cell(f).state == State::kDirty) ComputeWithDue(f);
}

void Calculation::SettleReaders(const ChangedCells& cells) {
  std::vector<int> due;
  auto on_reader = [&](int reader) {
    if (parts_.formulas.cell(reader).state == State::kDirty) due.push_back(reader);
  };
  const ReaderIndex& index = parts_.graph.index();
  index.ForEachReaderNode(cells, on_reader, [&](int range) {
    for (int f : index.range_readers(range)) on_reader(f);
  });
  for (int f : due)
    if (parts_.formulas.cell(f).state == State::kDirty) ComputeWithDue(f);
}

void Calculation::Defer(const std::vector<int>& due) {
  listed_.resize(parts_.formulas.size(), 0);
  size_t kept = 0;
  for (int f : deferred_) {
    if (parts_.formulas.cell(f).state == State::kDirty)
      deferred_[kept++] = f;
    else
      listed_[f] = 0;
  }
  deferred_.resize(kept);
  for (int f : due)
    if (!listed_[f]) {
      listed_[f] = 1;
      deferred_.push_back(f);
    }
}

void Calculation::TakeDeferred(std::vector<int>& due) {
  for (int f : deferred_) {
    listed_[f] = 0;
    if (parts_.formulas.cell(f).state == State::kDirty) due.push_back(f);
  }
  deferred_.clear();
}

void Calculation::ComputeDeferred() {
  if (deferred_.empty()) return;
  std::vector<int> due;
  TakeDeferred(due);
  Run(due, false);
}

void Calculation::Calculate(bool may_defer) {
  computed_ = 0;
  std::vector<int> due;
  MarkDue(due);
  if (may_defer && on_read_ && parts_.graph.acyclic() && !parts_.settings.iterate) {
    Defer(due);
    for (int f : parts_.formulas.volatile_formulas())
      if (parts_.formulas.cell(f).state == State::kDirty) ComputeWithDue(f);
    return;
  }
  TakeDeferred(due);  // a formula listed twice is computed once
  Run(due, false);
}

void Calculation::CalculateAllForCheck() {
  computed_ = 0;
  all_due_ = true;
  std::vector<int> due;
  MarkDue(due);
  TakeDeferred(due);  // due already, as every formula is
  Run(due, false);
}

void Calculation::SetOnRead(bool on) {
  if (!on) ComputeDeferred();
  on_read_ = on;
}

void Calculation::CellSet(const CellAddress& cell, bool reached) {
  if (!reached) changed_all_reached_ = false;
  memo_unchecked_ = true;
  changed_.push_back(cell);
}

void Calculation::CellsSet(ChangedCells cells, bool reached) {
  if (!reached) changed_all_reached_ = false;
  memo_unchecked_ = true;
  changed_blocks_.push_back(std::move(cells));
}

void Calculation::FormulaAdded() {
  memo_.matches.clear();
  all_due_ = true;
}

void Calculation::FormulaRemoved(const CellAddress& cell) {
  memo_.matches.clear();
  changed_.push_back(cell);
  changed_all_reached_ = false;
}

void Calculation::AsDisplayed(int sheet, int row, int column, Value& value) {
  if (!parts_.settings.precision_as_displayed) return;
  if (std::string why = parts_.displayed.Round(sheet, row, column, value); !why.empty())
    throw CannotCompute(why);
}

}  // namespace corvatel::engine
