// The workbook's calculation: which formulas are due, in which order, and computing each.
#include <algorithm>
#include <cmath>

#include "engine/workbook/impl.h"

namespace corvatel::engine {

namespace {

const Value kEmpty;
using State = FormulaCell::State;

}  // namespace

// Lays out the plan: who reads each formula and range, then every formula after what it
// reads, found by a depth-first walk along the readers (a node is placed once all its readers
// are, and the list is read backwards).
void Workbook::Impl::BuildPlan() {
  const int formula_count = static_cast<int>(formulas.size());
  const int nodes = formula_count + graph.range_count();
  std::vector<std::pair<int, int>> edges;
  for (int f = 0; f < formula_count; ++f) {
    const FormulaCell& cell = formulas[f];
    if (cell.state == State::kRemoved) continue;
    graph.ForEachReaderNode(
        cell.sheet, cell.row, cell.column,
        [&](int reader) {
          if (formulas[reader].state != State::kRemoved) edges.emplace_back(f, reader);
        },
        [&](int range) { edges.emplace_back(f, formula_count + range); });
  }
  for (int range = 0; range < graph.range_count(); ++range)
    for (int reader : graph.range_readers(range))
      if (formulas[reader].state != State::kRemoved)
        edges.emplace_back(formula_count + range, reader);
  plan.next_begin.assign(nodes + 1, 0);
  for (const auto& edge : edges) ++plan.next_begin[edge.first + 1];
  for (int node = 0; node < nodes; ++node) plan.next_begin[node + 1] += plan.next_begin[node];
  plan.next.resize(edges.size());
  {
    std::vector<int> fill(plan.next_begin.begin(), plan.next_begin.end() - 1);
    for (const auto& edge : edges) plan.next[fill[edge.first]++] = edge.second;
  }
  plan.previous_begin.assign(nodes + 1, 0);
  for (const auto& edge : edges) ++plan.previous_begin[edge.second + 1];
  for (int node = 0; node < nodes; ++node)
    plan.previous_begin[node + 1] += plan.previous_begin[node];
  plan.previous.resize(edges.size());
  {
    std::vector<int> fill(plan.previous_begin.begin(), plan.previous_begin.end() - 1);
    for (const auto& edge : edges) plan.previous[fill[edge.second]++] = edge.first;
  }

  enum : unsigned char { kNew, kOpen, kPlaced };
  std::vector<unsigned char> state(nodes, kNew);
  std::vector<std::pair<int, int>> stack;  // node, its next reader to visit
  std::vector<int> placed;
  plan.acyclic = true;
  for (int root = 0; root < nodes; ++root) {
    if (state[root] != kNew) continue;
    state[root] = kOpen;
    stack.emplace_back(root, plan.next_begin[root]);
    while (!stack.empty()) {
      auto& [node, at] = stack.back();
      if (at < plan.next_begin[node + 1]) {
        int reader = plan.next[at++];
        if (state[reader] == kNew) {
          state[reader] = kOpen;
          stack.emplace_back(reader, plan.next_begin[reader]);
        } else if (state[reader] == kOpen) {
          plan.acyclic = false;
        }
        continue;
      }
      state[node] = kPlaced;
      if (node < formula_count && formulas[node].state != State::kRemoved) placed.push_back(node);
      stack.pop_back();
    }
  }
  plan.order.assign(placed.rbegin(), placed.rend());
  plan.rank.assign(formula_count, -1);
  for (size_t i = 0; i < plan.order.size(); ++i) plan.rank[plan.order[i]] = static_cast<int>(i);
  marked.assign(nodes, 0);
  marking = 0;
  plan_stale = false;
}

// The formulas due: every one after a load or RecalculateAll; otherwise those reading the
// cells set since the last calculation, the volatile ones, and what reads those, onwards.
void Workbook::Impl::MarkDue(std::vector<int>& due) {
  due.clear();
  if (plan_stale) {
    BuildPlan();  // the nodes are numbered anew: what Set reached is found again from `changed`
    reached.clear();
    changed_all_reached = false;
  }
  if (all_due) {
    memo.matches.clear();
    memo_unchecked = false;
    for (size_t i = 0; i < formulas.size(); ++i) {
      if (formulas[i].state == State::kRemoved) continue;
      formulas[i].state = State::kDirty;
      due.push_back(static_cast<int>(i));
    }
    changed.clear();
    for (int node : reached) marked[node] = 0;
    reached.clear();
    changed_all_reached = true;
    all_due = false;
    return;
  }
  if (++marking == 0) {
    std::fill(marked.begin(), marked.end(), 0);
    marking = 1;
  }
  const int formula_count = static_cast<int>(formulas.size());
  std::vector<int>& stack = reach_stack;
  stack.clear();
  auto reach = [&](int node) {
    if (marked[node] == marking) return;
    marked[node] = marking;
    stack.push_back(node);
  };
  // What Set reached is marked for this calculation already.
  stack = reached;
  reached.clear();
  if (!changed_all_reached)
    for (const CellAddress& cell : changed)
      graph.ForEachReaderNode(
          cell.sheet, cell.row, cell.column, reach,
          [&](int range) { reach(formula_count + range); });
  changed.clear();
  changed_all_reached = true;
  for (int f : volatile_formulas) reach(f);
  while (!stack.empty()) {
    int node = stack.back();
    stack.pop_back();
    if (node < formula_count) {
      FormulaCell& cell = formulas[node];
      if (cell.state == State::kRemoved) continue;
      if (cell.state == State::kClean || cell.state == State::kFailed) cell.state = State::kDirty;
      due.push_back(node);
      if (cell.array_group >= 0)
        for (int g : arrays[cell.array_group].formulas) reach(g);
    }
    for (int i = plan.next_begin[node]; i < plan.next_begin[node + 1]; ++i) reach(plan.next[i]);
  }
  PruneMemo();
}

void Workbook::Impl::PruneMemo() {
  const int formula_count = static_cast<int>(formulas.size());
  for (auto it = memo.matches.begin(); it != memo.matches.end();) {
    int range = graph.FindRange(it->second.area);
    if (range < 0 || marked[formula_count + range] == marking)
      it = memo.matches.erase(it);
    else
      ++it;
  }
  memo_unchecked = false;
}

void Workbook::Impl::Order(const std::vector<int>& due, std::vector<int>& order) {
  if (!plan.acyclic) return OrderByWalk(due, order);
  order.clear();
  if (due.size() * 8 < plan.order.size()) {
    order = due;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return plan.rank[a] < plan.rank[b]; });
    return;
  }
  std::vector<unsigned char> is_due(formulas.size(), 0);
  for (int f : due) is_due[f] = 1;
  for (int f : plan.order)
    if (is_due[f]) order.push_back(f);
}

const std::vector<int>& Workbook::Impl::RangeFormulas(int range) {
  if (ranges_stale) {
    range_formulas.resize(graph.range_count());
    range_formulas_known.assign(graph.range_count(), false);
    ranges_stale = false;
  }
  if (range_formulas_known[range]) return range_formulas[range];
  std::vector<int>& out = range_formulas[range];
  out.clear();
  const Area& area = graph.range_area(range);
  const SheetCells& sheet = sheets[area.sheet];
  int last_column = std::min(area.range.last_column, static_cast<int>(sheet.columns.size()));
  for (int column = area.range.first_column; column <= last_column; ++column) {
    const auto& cells = sheet.columns[column - 1];
    int last_row = std::min(area.range.last_row, static_cast<int>(cells.size()));
    for (int row = area.range.first_row; row <= last_row; ++row)
      if (cells[row - 1].formula >= 0) out.push_back(cells[row - 1].formula);
  }
  range_formulas_known[range] = true;
  return out;
}

// When formulas read one another in a circle: a depth-first walk from the due formulas
// through the due formulas they read (ranges as nodes of their own, each walked once), so that
// each comes after what it reads, and the circle's formulas in the order the walk meets them.
// The cycle is left for the computation to meet: a formula read only on a branch IF does not
// take is no cycle.
void Workbook::Impl::OrderByWalk(const std::vector<int>& due, std::vector<int>& order) {
  const int formula_count = static_cast<int>(formulas.size());
  const size_t nodes = static_cast<size_t>(formula_count + graph.range_count());
  if (walk_seen.size() != nodes || ++walk_stamp == 0) {
    walk_seen.assign(nodes, 0);
    walk_stamp = 1;
  }
  const unsigned stamp = walk_stamp;
  auto seen = [&](int node) { return walk_seen[node] == stamp; };
  struct Frame {
    int node;
    size_t next, end;
  };
  std::vector<Frame> frames;
  std::vector<int> children;
  auto push = [&](int node) {
    walk_seen[node] = stamp;
    size_t begin = children.size();
    if (node < formula_count) {
      const FormulaDetail& f = details[node];
      for (size_t i = 0; i < f.precedents.size(); ++i) {
        if (f.range_ids[i] >= 0) {
          children.push_back(formula_count + f.range_ids[i]);
          continue;
        }
        const Area& a = f.precedents[i];
        const Slot* slot = sheets[a.sheet].Find(a.range.first_row, a.range.first_column);
        if (slot && slot->formula >= 0 && formulas[slot->formula].state == State::kDirty)
          children.push_back(slot->formula);
      }
    } else {
      for (int g : RangeFormulas(node - formula_count))
        if (formulas[g].state == State::kDirty) children.push_back(g);
    }
    frames.push_back(Frame{node, begin, children.size()});
  };
  order.clear();
  for (int root : due) {
    if (seen(root)) continue;
    push(root);
    while (!frames.empty()) {
      Frame& top = frames.back();
      if (top.next < top.end) {
        int child = children[top.next++];
        if (!seen(child)) push(child);
        continue;
      }
      if (top.node < formula_count) order.push_back(top.node);
      frames.pop_back();
      children.resize(frames.empty() ? 0 : frames.back().end);
    }
  }
}

void Workbook::Impl::Fail(int formula, const std::string& why, const std::string& root) {
  FormulaCell& f = formulas[formula];
  FormulaDetail& detail = details[formula];
  f.state = State::kFailed;
  detail.failure = why;
  detail.root =
      root.empty() ? Where(CellAddress{f.sheet, f.row, f.column}, detail.text) + ": " + why : root;
}

std::string Workbook::Impl::CycleText(const std::vector<int>& cycle) const {
  std::string text;
  for (int f : cycle) {
    const FormulaCell& c = formulas[f];
    text += self.CellName(CellAddress{c.sheet, c.row, c.column}) + " -> ";
  }
  const FormulaCell& first = formulas[cycle.front()];
  return text + self.CellName(CellAddress{first.sheet, first.row, first.column});
}

const Value& Workbook::Impl::Read(int sheet, int row, int column) {
  const Slot* slot = sheets[sheet].Find(row, column);
  if (!slot) return kEmpty;
  if (slot->formula < 0) return slot->value;
  int g = slot->formula;
  FormulaCell& f = formulas[g];
  if (f.state == State::kDirty) Compute(g);
  if (f.state == State::kComputing) {
    if (settings.iterate) {
      cycle_met = true;
      return slot->value;
    }
    auto from = std::find(computing.begin(), computing.end(), g);
    throw CircularReference{std::vector<int>(from, computing.end())};
  }
  if (f.state == State::kFailed) {
    reading_root = details[g].root;
    throw CannotCompute("it reads " + self.CellName(CellAddress{f.sheet, f.row, f.column}) +
                        ", which the engine cannot compute: " + details[g].root);
  }
  return sheets[sheet].Find(row, column)->value;
}

void Workbook::Impl::Compute(int formula) {
  FormulaCell& f = formulas[formula];
  if (f.state != State::kDirty) return;
  const Tree& tree = *trees[f.tree];
  if (!tree.lacks.empty()) return Fail(formula, "the engine lacks the function " + tree.lacks, "");
  if (!tree.refused.empty())
    return Fail(formula, "the engine does not compute the reference " + tree.refused, "");
  if (f.array_group >= 0) return ComputeArray(f.array_group);
  f.state = State::kComputing;
  computing.push_back(formula);
  ++computed;
  try {
    FamilyMemo* family = FamilyOf(f);
    std::string key;
    if (family && !FamilyKey(f, *family, key)) family = nullptr;
    if (family) {
      auto kept = family->results.find(key);
      bool found = kept != family->results.end();
      if (found) sheets[f.sheet].At(f.row, f.column).value = kept->second;
      NoteFamilyUse(*family, found);  // may turn the memo off, dropping what it kept
      if (found) {
        AsDisplayed(f.sheet, f.row, f.column, sheets[f.sheet].At(f.row, f.column).value);
        f.state = State::kClean;
        computing.pop_back();
        return;
      }
    }
    Evaluator evaluator(self, f.sheet, f.row, f.column);
    Result result = evaluator.EvaluateCell(tree.root);
    Value& stored = sheets[f.sheet].At(f.row, f.column).value;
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
    Fail(formula, e.what(), reading_root);
    reading_root.clear();
  } catch (const CircularReference&) {
    f.state = State::kDirty;
    computing.pop_back();
    throw;
  }
  computing.pop_back();
}

// An array formula's cells take the elements of its one result: a single row or column
// repeats across the range, a place beyond the result is #N/A.
void Workbook::Impl::ComputeArray(int group) {
  const ArrayGroup& g = arrays[group];
  int first = g.formulas.front();
  for (int f : g.formulas) formulas[f].state = State::kComputing;
  computing.push_back(first);
  computed += g.formulas.size();
  try {
    FormulaCell& head = formulas[first];
    Result result = Evaluator(self, g.sheet, g.range.first_row, g.range.first_column, true)
                        .EvaluateCell(trees[head.tree]->root);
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
      FormulaCell& cell = formulas[f];
      int i = cell.row - g.range.first_row, j = cell.column - g.range.first_column;
      Value value = result.is_value() ? result.value() : na;
      if (result.is_array()) {
        const Array& a = result.array();
        int r = a.rows == 1 ? 0 : i, c = a.columns == 1 ? 0 : j;
        if (r < a.rows && c < a.columns) value = a.at(r, c);
      }
      AsDisplayed(cell.sheet, cell.row, cell.column, value);
      sheets[cell.sheet].At(cell.row, cell.column).value = std::move(value);
      cell.state = State::kClean;
    }
  } catch (const CannotCompute& e) {
    for (int f : g.formulas) Fail(f, e.what(), reading_root);
    reading_root.clear();
  } catch (const CircularReference&) {
    for (int f : g.formulas) formulas[f].state = State::kDirty;
    computing.pop_back();
    throw;
  }
  computing.pop_back();
}

// Computes the due formulas in order. A circular reference the settings iterate is computed
// again, up to the iteration count, until no value moves by the iteration delta.
void Workbook::Impl::Run(const std::vector<int>& due, bool throw_circular, bool in_order) {
  ++run_count;  // a family's results kept in an earlier calculation no longer hold
  std::vector<int> ordered;
  if (!in_order) Order(due, ordered);
  const std::vector<int>& order = in_order ? due : ordered;
  cycle_met = false;
  for (;;) {
    try {
      for (int f : order) Compute(f);
      break;
    } catch (const CircularReference& cycle) {
      computing.clear();
      std::string text = "a circular reference, which the workbook's settings do not iterate: " +
                         CycleText(cycle.formulas);
      if (throw_circular) {
        all_due = true;
        const FormulaCell& c = formulas[cycle.formulas.front()];
        throw EngineError((file.empty() ? "" : file + ": ") +
                          self.CellName({c.sheet, c.row, c.column}) + " =" +
                          details[cycle.formulas.front()].text + ": " + text);
      }
      for (int f : cycle.formulas) Fail(f, text, "");
    }
  }
  if (!cycle_met) return;
  for (int iteration = 1; iteration < settings.iterate_count; ++iteration) {
    std::vector<Value> before;
    before.reserve(order.size());
    for (int f : order) {
      const FormulaCell& c = formulas[f];
      before.push_back(sheets[c.sheet].At(c.row, c.column).value);
      if (formulas[f].state == State::kClean) formulas[f].state = State::kDirty;
    }
    for (int f : order) Compute(f);
    double change = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      const FormulaCell& c = formulas[order[i]];
      const Value& now = sheets[c.sheet].At(c.row, c.column).value;
      if (now.is_number() && before[i].is_number())
        change = std::max(change, std::fabs(now.number() - before[i].number()));
    }
    if (change < settings.iterate_delta) break;
  }
}

void Workbook::Impl::ComputeWithDue(int formula) {
  std::vector<int> order;
  if (plan_stale || !plan.acyclic) {
    OrderByWalk({formula}, order);
    return Run(order, true);
  }
  DueBefore(formula, order);
  Run(order, true, true);
}

// A depth-first walk back along the plan from the formula through the due formulas and the
// ranges holding them; each formula is placed once all it reads are.
void Workbook::Impl::DueBefore(int formula, std::vector<int>& order) {
  const int formula_count = static_cast<int>(formulas.size());
  const size_t nodes = plan.previous_begin.size() - 1;
  if (walk_seen.size() != nodes || ++walk_stamp == 0) {
    walk_seen.assign(nodes, 0);
    walk_stamp = 1;
  }
  const unsigned stamp = walk_stamp;
  std::vector<std::pair<int, int>>& stack = walk_stack;  // node, its next precedent to visit
  stack.clear();
  order.clear();
  walk_seen[formula] = stamp;
  stack.emplace_back(formula, plan.previous_begin[formula]);
  while (!stack.empty()) {
    auto& [node, at] = stack.back();
    if (at < plan.previous_begin[node + 1]) {
      int before = plan.previous[at++];
      if (walk_seen[before] == stamp) continue;
      if (before < formula_count && formulas[before].state != State::kDirty) continue;
      walk_seen[before] = stamp;
      stack.emplace_back(before, plan.previous_begin[before]);
      continue;
    }
    if (node < formula_count) order.push_back(node);
    stack.pop_back();
  }
}

bool Workbook::Impl::ReachFromSet(int sheet, int row, int column) {
  if (!on_read || plan_stale || all_due || marking + 1 == 0) return false;
  const unsigned next = marking + 1;
  const int formula_count = static_cast<int>(formulas.size());
  std::vector<int>& settle = settle_stack;
  settle.clear();
  graph.ForEachReaderNode(
      sheet, row, column,
      [&](int f) {
        if (marked[f] == next) return;
        marked[f] = next;
        reached.push_back(f);
        if (formulas[f].state == State::kDirty) settle.push_back(f);
      },
      [&](int range) {
        int node = formula_count + range;
        if (marked[node] == next) return;
        marked[node] = next;
        reached.push_back(node);
        for (int f : graph.range_readers(range))
          if (formulas[f].state == State::kDirty) settle.push_back(f);
      });
  // Reached once a calculation, a node's due readers are settled then and stay computed.
  for (size_t i = 0; i < settle.size(); ++i)
    if (formulas[settle[i]].state == State::kDirty) ComputeWithDue(settle[i]);
  return true;
}

void Workbook::Impl::SettleReaders(int sheet, int row, int column) {
  std::vector<int> due;
  graph.ForEachReader(sheet, row, column, [&](int reader) {
    if (formulas[reader].state == State::kDirty) due.push_back(reader);
  });
  for (int f : due)
    if (formulas[f].state == State::kDirty) ComputeWithDue(f);
}

void Workbook::Impl::Defer(const std::vector<int>& due) {
  listed.resize(formulas.size(), 0);
  size_t kept = 0;
  for (int f : deferred) {
    if (formulas[f].state == State::kDirty)
      deferred[kept++] = f;
    else
      listed[f] = 0;
  }
  deferred.resize(kept);
  for (int f : due)
    if (!listed[f]) {
      listed[f] = 1;
      deferred.push_back(f);
    }
}

void Workbook::Impl::TakeDeferred(std::vector<int>& due) {
  for (int f : deferred) {
    listed[f] = 0;
    if (formulas[f].state == State::kDirty) due.push_back(f);
  }
  deferred.clear();
}

void Workbook::Impl::ComputeDeferred() {
  if (deferred.empty()) return;
  std::vector<int> due;
  TakeDeferred(due);
  Run(due, true);
}

void Workbook::Impl::Calculate(bool may_defer) {
  computed = 0;
  std::vector<int> due;
  MarkDue(due);
  if (may_defer && on_read && plan.acyclic && !settings.iterate) {
    Defer(due);
    for (int f : volatile_formulas)
      if (formulas[f].state == State::kDirty) ComputeWithDue(f);
    return;
  }
  TakeDeferred(due);  // a formula listed twice is computed once
  Run(due, true);
}

void Workbook::Calculate() { impl_->Calculate(true); }

void Workbook::RecalculateAll() {
  impl_->all_due = true;
  impl_->Calculate(false);
}

void Workbook::SetCalculateOnRead(bool on) {
  if (!on) impl_->ComputeDeferred();
  impl_->on_read = on;
}

std::size_t Workbook::last_calculation_size() const { return impl_->computed; }

std::vector<FormulaReport> Workbook::CheckFormulas() {
  impl_->computed = 0;
  impl_->all_due = true;
  std::vector<int> due;
  impl_->MarkDue(due);
  impl_->TakeDeferred(due);  // due already, as every formula is
  impl_->Run(due, false);
  std::vector<FormulaReport> reports;
  for (size_t i = 0; i < impl_->formulas.size(); ++i) {
    const FormulaCell& f = impl_->formulas[i];
    const FormulaDetail& detail = impl_->details[i];
    if (f.state == State::kRemoved) continue;
    FormulaReport report;
    report.cell = CellAddress{f.sheet, f.row, f.column};
    report.formula = detail.text;
    report.saved = detail.saved;
    const Tree& tree = *impl_->trees[f.tree];
    if (!tree.lacks.empty()) {
      report.state = FormulaReport::State::kLacksFunction;
      report.detail = tree.lacks;
    } else if (!tree.refused.empty()) {
      report.state = FormulaReport::State::kRefusedReference;
      report.detail = tree.refused;
    } else if (f.state == State::kFailed) {
      report.state = FormulaReport::State::kFailed;
      report.detail = detail.failure;
    } else {
      report.computed = impl_->sheets[f.sheet].At(f.row, f.column).value;
    }
    reports.push_back(std::move(report));
  }
  std::sort(reports.begin(), reports.end(),
            [](const FormulaReport& a, const FormulaReport& b) { return a.cell < b.cell; });
  return reports;
}

}  // namespace corvatel::engine
