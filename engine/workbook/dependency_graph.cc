#include "engine/workbook/dependency_graph.h"

#include <deque>
#include <set>

namespace corvatel::engine {

namespace {

using State = FormulaCell::State;

}  // namespace

// Who reads each formula and range, then every formula after what it reads, found by a
// depth-first walk along the readers (a node is placed once all its readers are, and the list
// is read backwards).
void DependencyGraph::BuildPlan() {
  const int formula_count = formulas_.size();
  const int nodes = formula_count + index_.range_count();
  index_.IndexColumns();
  std::vector<std::pair<int, int>> edges;
  for (int f = 0; f < formula_count; ++f) {
    const FormulaCell& cell = formulas_.cell(f);
    if (cell.state == State::kRemoved) continue;
    index_.ForEachReaderNode(
        cell.sheet, cell.row, cell.column,
        [&](int reader) {
          if (formulas_.cell(reader).state != State::kRemoved) edges.emplace_back(f, reader);
        },
        [&](int range) { edges.emplace_back(f, formula_count + range); });
  }
  for (int range = 0; range < index_.range_count(); ++range)
    for (int reader : index_.range_readers(range))
      if (formulas_.cell(reader).state != State::kRemoved)
        edges.emplace_back(formula_count + range, reader);
  next_begin_.assign(nodes + 1, 0);
  for (const auto& edge : edges) ++next_begin_[edge.first + 1];
  for (int node = 0; node < nodes; ++node) next_begin_[node + 1] += next_begin_[node];
  next_.resize(edges.size());
  {
    std::vector<int> fill(next_begin_.begin(), next_begin_.end() - 1);
    for (const auto& edge : edges) next_[fill[edge.first]++] = edge.second;
  }
  previous_begin_.assign(nodes + 1, 0);
  for (const auto& edge : edges) ++previous_begin_[edge.second + 1];
  for (int node = 0; node < nodes; ++node) previous_begin_[node + 1] += previous_begin_[node];
  previous_.resize(edges.size());
  {
    std::vector<int> fill(previous_begin_.begin(), previous_begin_.end() - 1);
    for (const auto& edge : edges) previous_[fill[edge.second]++] = edge.first;
  }

  enum : unsigned char { kNew, kOpen, kPlaced };
  std::vector<unsigned char> state(nodes, kNew);
  std::vector<std::pair<int, int>> stack;  // node, its next reader to visit
  std::vector<int> placed;
  acyclic_ = true;
  for (int root = 0; root < nodes; ++root) {
    if (state[root] != kNew) continue;
    state[root] = kOpen;
    stack.emplace_back(root, next_begin_[root]);
    while (!stack.empty()) {
      auto& [node, at] = stack.back();
      if (at < next_begin_[node + 1]) {
        int reader = next_[at++];
        if (state[reader] == kNew) {
          state[reader] = kOpen;
          stack.emplace_back(reader, next_begin_[reader]);
        } else if (state[reader] == kOpen) {
          acyclic_ = false;
        }
        continue;
      }
      state[node] = kPlaced;
      if (node < formula_count && formulas_.cell(node).state != State::kRemoved)
        placed.push_back(node);
      stack.pop_back();
    }
  }
  order_.assign(placed.rbegin(), placed.rend());
  rank_.assign(formula_count, -1);
  for (size_t i = 0; i < order_.size(); ++i) rank_[order_[i]] = static_cast<int>(i);
  marked_.assign(nodes, 0);
  marking_ = 0;
  plan_stale_ = false;
}

void DependencyGraph::Order(const std::vector<int>& due, std::vector<int>& order) {
  if (!acyclic_) return OrderByWalk(due, order);
  order.clear();
  if (due.size() * 8 < order_.size()) {
    order = due;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return rank_[a] < rank_[b]; });
    return;
  }
  std::vector<unsigned char> is_due(formulas_.size(), 0);
  for (int f : due) is_due[f] = 1;
  for (int f : order_)
    if (is_due[f]) order.push_back(f);
}

const std::vector<int>& DependencyGraph::RangeFormulas(int range) {
  if (ranges_stale_) {
    range_formulas_.resize(index_.range_count());
    range_formulas_known_.assign(index_.range_count(), false);
    ranges_stale_ = false;
  }
  if (range_formulas_known_[range]) return range_formulas_[range];
  std::vector<int>& out = range_formulas_[range];
  out.clear();
  const Area& area = index_.range_area(range);
  const SheetCells& sheet = sheets_[area.sheet];
  int last_column = std::min(area.range.last_column, static_cast<int>(sheet.columns.size()));
  for (int column = area.range.first_column; column <= last_column; ++column) {
    const auto& cells = sheet.columns[column - 1];
    int last_row = std::min(area.range.last_row, static_cast<int>(cells.size()));
    for (int row = area.range.first_row; row <= last_row; ++row)
      if (cells[row - 1].formula >= 0) out.push_back(cells[row - 1].formula);
  }
  range_formulas_known_[range] = true;
  return out;
}

// When formulas read one another in a circle: a depth-first walk from the due formulas
// through the due formulas they read (ranges as nodes of their own, each walked once), so that
// each comes after what it reads, and the circle's formulas in the order the walk meets them.
// The cycle is left for the computation to meet: a formula read only on a branch IF does not
// take is no cycle.
void DependencyGraph::OrderByWalk(const std::vector<int>& due, std::vector<int>& order) {
  const int formula_count = formulas_.size();
  const size_t nodes = static_cast<size_t>(formula_count + index_.range_count());
  if (walk_seen_.size() != nodes || ++walk_stamp_ == 0) {
    walk_seen_.assign(nodes, 0);
    walk_stamp_ = 1;
  }
  const unsigned stamp = walk_stamp_;
  auto seen = [&](int node) { return walk_seen_[node] == stamp; };
  struct Frame {
    int node;
    size_t next, end;
  };
  std::vector<Frame> frames;
  std::vector<int> children;
  auto push = [&](int node) {
    walk_seen_[node] = stamp;
    size_t begin = children.size();
    if (node < formula_count) {
      const FormulaDetail& f = formulas_.detail(node);
      for (size_t i = 0; i < f.precedents.size(); ++i) {
        if (f.range_ids[i] >= 0) {
          children.push_back(formula_count + f.range_ids[i]);
          continue;
        }
        const Area& a = f.precedents[i];
        const Slot* slot = sheets_[a.sheet].Find(a.range.first_row, a.range.first_column);
        if (slot && slot->formula >= 0 && formulas_.cell(slot->formula).state == State::kDirty)
          children.push_back(slot->formula);
      }
    } else {
      for (int g : RangeFormulas(node - formula_count))
        if (formulas_.cell(g).state == State::kDirty) children.push_back(g);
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

// A depth-first walk back along the plan from the formula through the due formulas and the
// ranges holding them; each formula is placed once all it reads are.
void DependencyGraph::DueBefore(int formula, std::vector<int>& order) {
  const int formula_count = formulas_.size();
  const size_t nodes = previous_begin_.size() - 1;
  if (walk_seen_.size() != nodes || ++walk_stamp_ == 0) {
    walk_seen_.assign(nodes, 0);
    walk_stamp_ = 1;
  }
  const unsigned stamp = walk_stamp_;
  std::vector<std::pair<int, int>>& stack = walk_stack_;  // node, its next precedent to visit
  stack.clear();
  order.clear();
  walk_seen_[formula] = stamp;
  stack.emplace_back(formula, previous_begin_[formula]);
  while (!stack.empty()) {
    auto& [node, at] = stack.back();
    if (at < previous_begin_[node + 1]) {
      int before = previous_[at++];
      if (walk_seen_[before] == stamp) continue;
      if (before < formula_count && formulas_.cell(before).state != State::kDirty) continue;
      walk_seen_[before] = stamp;
      stack.emplace_back(before, previous_begin_[before]);
      continue;
    }
    if (node < formula_count) order.push_back(node);
    stack.pop_back();
  }
}

template <typename F>
void DependencyGraph::ForEachFormulaIn(const Area& area, F on_formula) const {
  const SheetCells& sheet = sheets_.at(area.sheet);
  int last_column = std::min(area.range.last_column, sheet.last_column);
  for (int column = area.range.first_column; column <= last_column; ++column) {
    int last_row =
        std::min(area.range.last_row, static_cast<int>(sheet.columns[column - 1].size()));
    for (int row = area.range.first_row; row <= last_row; ++row)
      if (int g = sheet.columns[column - 1][row - 1].formula; g >= 0) on_formula(g);
  }
}

void DependencyGraph::FollowFeeding(std::set<int>& found, std::deque<int>& queue) const {
  while (!queue.empty()) {
    int f = queue.front();
    queue.pop_front();
    for (const Area& area : formulas_.detail(f).precedents)
      ForEachFormulaIn(area, [&](int g) {
        if (found.insert(g).second) queue.push_back(g);
      });
  }
}

std::vector<int> DependencyGraph::Feeding(const std::vector<CellAddress>& cells) const {
  std::set<int> found;
  std::deque<int> queue;
  for (const CellAddress& cell : cells) {
    const Slot* slot = sheets_.at(cell.sheet).Find(cell.row, cell.column);
    if (!slot || slot->formula < 0) continue;
    // The cell's own formula only once another reaches it.
    for (const Area& area : formulas_.detail(slot->formula).precedents)
      ForEachFormulaIn(area, [&](int g) {
        if (found.insert(g).second) queue.push_back(g);
      });
  }
  FollowFeeding(found, queue);
  return std::vector<int>(found.begin(), found.end());
}

std::vector<int> DependencyGraph::FeedingAreas(const std::vector<Area>& areas) const {
  std::set<int> found;
  std::deque<int> queue;
  for (const Area& area : areas)
    ForEachFormulaIn(area, [&](int g) {
      if (found.insert(g).second) queue.push_back(g);
    });
  FollowFeeding(found, queue);
  return std::vector<int>(found.begin(), found.end());
}

std::vector<int> DependencyGraph::FedBy(const std::vector<int>& formulas) const {
  std::vector<bool> found(formulas_.size(), false);
  std::deque<int> queue;
  auto reach = [&](int f) {
    if (formulas_.cell(f).state == State::kRemoved || found[f]) return;
    found[f] = true;
    queue.push_back(f);
  };
  for (int f : formulas) reach(f);
  while (!queue.empty()) {
    const FormulaCell& cell = formulas_.cell(queue.front());
    queue.pop_front();
    index_.ForEachReader(cell.sheet, cell.row, cell.column, reach);
  }
  std::vector<int> out;
  for (int f = 0; f < formulas_.size(); ++f)
    if (found[f]) out.push_back(f);
  return out;
}

}  // namespace corvatel::engine
