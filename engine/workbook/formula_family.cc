// A formula family's results kept within one calculation, by the values its cells read.
//
// The 8,760 cells of an hourly family share one tree, and many of them read the same values:
// the TOU period of an hour follows from its season, day type and hour, 216 combinations for
// 8,760 rows. Where a family's result can depend only on the values of the cells its relative
// references name (each a single cell), and on cells every member reads alike (absolute
// references), members that read the same values have the same result: the first computes it,
// the others take it. Within one calculation (Run) the cells read alike do not change: each is
// computed before any formula that reads it, and no cell is set while a calculation runs.
//
// What would make a result depend on where the formula stands keeps the family out: a relative
// range, a reference taken as a reference (ROW(A6), COUNTBLANK(A6)), the reference operators,
// defined names, a table's #This Row, the functions that look at the formula's own cell or
// the sheet's layout (ROW, COLUMN, OFFSET, INDIRECT, SUBTOTAL, CELL, ...) and volatile ones.
// A range read by implicit intersection shows only in the evaluation (INDEX(t,0,2) as a value):
// such a result is not kept, and the family is left alone from then on. A family whose members
// seldom read the same values is left alone too, once that shows.
#include <algorithm>
#include <string_view>

#include "engine/functions/registry.h"
#include "engine/workbook/impl.h"

namespace corvatel::engine {

namespace {

// Families smaller than this are computed cell by cell: too few cells to share results.
constexpr int kSmallestFamily = 64;
// After this many cells, a family whose members found a kept result for fewer than half of
// them is computed cell by cell from then on; so is one keeping more results than this.
constexpr std::size_t kTrialCells = 1024;
constexpr std::size_t kMostResults = 65536;

bool IsSingleCell(const WrittenReference& ref) {
  return !ref.whole_columns && !ref.whole_rows && ref.first_row == ref.last_row &&
         ref.first_column == ref.last_column;
}

bool IsRelative(const WrittenReference& ref) {
  return !ref.first_row.absolute || !ref.first_column.absolute || !ref.last_row.absolute ||
         !ref.last_column.absolute;
}

bool LooksAtPlace(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "ROW",  "COLUMN", "ROWS",  "COLUMNS",   "OFFSET", "INDIRECT", "SUBTOTAL",   "AGGREGATE",
      "CELL", "INFO",   "ISREF", "ISFORMULA", "SHEET",  "SHEETS",   "FORMULATEXT"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Whether `node` gives the same result wherever the family's cell stands, given the values of
// the relative single-cell references it collects into `keys`. `as_reference`: the node is an
// argument taken as a reference.
bool PlaceFree(const Node& node, bool as_reference, std::vector<const Node*>& keys) {
  switch (node.kind) {
    case Node::Kind::kLiteral:
    case Node::Kind::kMissing:
      return true;
    case Node::Kind::kArray:
      for (const Node& child : node.children)
        if (!PlaceFree(child, false, keys)) return false;
      return true;
    case Node::Kind::kReference:
      if (node.ref.this_row_first > 0) return false;
      if (!IsRelative(node.ref)) return true;
      if (!IsSingleCell(node.ref) || as_reference) return false;
      keys.push_back(&node);
      return true;
    case Node::Kind::kUnary:
    case Node::Kind::kBinary:
      if (node.op == Operator::kRange || node.op == Operator::kIntersect ||
          node.op == Operator::kUnion)
        return false;
      for (const Node& child : node.children)
        if (!PlaceFree(child, false, keys)) return false;
      return true;
    case Node::Kind::kFunction: {
      if (node.binding < 0) return false;
      const FunctionEntry& entry = FunctionAt(node.binding);
      if (entry.is_volatile || LooksAtPlace(entry.name)) return false;
      for (size_t i = 0; i < node.children.size(); ++i) {
        ArgKind kind = entry.KindOf(static_cast<int>(i));
        bool reference = kind == ArgKind::kReference || (kind == ArgKind::kBranch && as_reference);
        if (!PlaceFree(node.children[i], reference, keys)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

Workbook::Impl::FamilyMemo* Workbook::Impl::FamilyOf(const FormulaCell& f) {
  if (!plan.acyclic || settings.iterate || f.array_group >= 0) return nullptr;
  if (family_memos.size() < trees.size()) {
    // The families' sizes, counted again when trees were added.
    family_memos.resize(trees.size());
    for (FamilyMemo& memo : family_memos) memo.members = 0;
    for (const FormulaCell& other : formulas)
      if (other.state != FormulaCell::State::kRemoved) ++family_memos[other.tree].members;
  }
  FamilyMemo& memo = family_memos[f.tree];
  if (memo.use == FamilyMemo::Use::kUnknown) {
    memo.use = FamilyMemo::Use::kOff;
    const Tree& tree = *trees[f.tree];
    if (memo.members >= kSmallestFamily && !tree.is_volatile && tree.names.empty() &&
        PlaceFree(tree.root, false, memo.keys) && !memo.keys.empty())
      memo.use = FamilyMemo::Use::kKeyed;
  }
  if (memo.use != FamilyMemo::Use::kKeyed) return nullptr;
  if (memo.run != run_count) {
    memo.results.clear();
    memo.run = run_count;
  }
  return &memo;
}

bool Workbook::Impl::FamilyKey(const FormulaCell& f, const FamilyMemo& memo, std::string& key) {
  key.clear();
  AppendKey(key, f.sheet);
  for (const Node* node : memo.keys) {
    auto place = Place(node->ref, f.row, f.column);
    if (!place) {
      key += '\xff';  // off the sheet: #REF! for every member that far out
      continue;
    }
    try {
      AppendKey(key, Read(node->binding >= 0 ? node->binding : f.sheet, place->first_row,
                          place->first_column));
    } catch (const CannotCompute&) {
      // The evaluation may not read the cell (a branch IF does not take): it decides.
      reading_root.clear();
      return false;
    }
  }
  return true;
}

void Workbook::Impl::NoteFamilyUse(FamilyMemo& memo, bool found) {
  ++memo.lookups;
  if (!found) ++memo.misses;
  if ((memo.lookups >= kTrialCells && memo.misses * 2 > memo.lookups) ||
      memo.results.size() > kMostResults) {
    memo.use = FamilyMemo::Use::kOff;
    memo.results.clear();
  }
}

}  // namespace corvatel::engine
